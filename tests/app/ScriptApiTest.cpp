// What the scripts of the app see, checked against its two other descriptions: the field registry
// (one field list per component) and docs/scripting.md (it lists exactly what is published).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Register.h"
#include "bind/LuaApi.h"
#include "bind/LuaState.h"
#include "core/LuaManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "support/EngineFixture.h"

namespace gh::test {
namespace {

// ---- docs/scripting.md as the check reads it (the format is described at the top of that page)

// One documented entry: a class (several headings may add to one), a global enum, or the globals.
struct DocEntry {
    std::map<std::string, std::string> members;  // name -> list label ("methods", "enum", "base", ...)
    // An enum nested in a class is keyed by its name here and also stands in members under "enum".
    // A global enum has no member entry; its one "values" list is kept under the empty name.
    std::map<std::string, std::vector<std::pair<std::string, int64_t>>> enums;  // enum -> values
    int line = 0;                                                               // its first heading
};

// Entries are found by name, so a class split over several headings gathers its members in one
// DocEntry. ReadDocs keeps pointers to these entries while it adds more, which std::map allows
// because its elements do not move on insertion.
struct Docs {
    std::map<std::string, DocEntry> classes, enums;
    DocEntry globals;
    std::vector<std::string> errors;  // lines the check cannot read
};

// Returns the texts between pairs of backticks in the order they appear, without the backticks:
// "`Foo`, `Bar` (both slow)" gives Foo and Bar. A text without such a pair gives an empty list.
std::vector<std::string> Backticked(const std::string& text) {
    std::vector<std::string> out;
    static const std::regex name("`([^`]+)`");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

// Reads pairs of a backticked name and a whole number: "`A` 0, `B` -1" gives {A, 0} and {B, -1}. A
// name with no number right after it is passed over. The order of the text is kept, and it counts,
// since the lists are later compared as vectors.
std::vector<std::pair<std::string, int64_t>> EnumItems(const std::string& text) {
    std::vector<std::pair<std::string, int64_t>> out;
    static const std::regex item("`([^`]+)`\\s+(-?[0-9]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), item); it != std::sregex_iterator(); ++it)
        out.emplace_back((*it)[1], std::stoll((*it)[2]));
    return out;
}

// The list labels ReadDocs accepts; a bullet with another label is taken for prose. "enum" is left
// out because ReadDocs handles "- enum `Name`:" before it looks here, so an enum bullet without a
// name is skipped as prose. A label added to LuaApi::ListLabel must be added here too, or its
// members would be reported as not documented.
const std::set<std::string>& Labels() {
    static const std::set<std::string> labels = {"base",
                                                 "constructor",
                                                 "methods",
                                                 "properties",
                                                 "read-only properties",
                                                 "static functions",
                                                 "static properties",
                                                 "read-only static properties",
                                                 "constants",
                                                 "callback types",
                                                 "operators",
                                                 "functions",
                                                 "values"};
    return labels;
}

// Walks the page once, line by line: a heading chooses the entries that are open, and the list
// lines below it fill them. A file that cannot be opened gives no lines and so empty Docs, which
// the docs test then reports as every published class missing.
Docs ReadDocs(const std::string& path) {
    Docs docs;
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    static const std::regex heading("^#{1,6}\\s+(.*)$");
    // The groups are the label, an optional backticked name with its leading space, and the items.
    // "- enum `Mode`: `A` 0" splits into "enum", " `Mode`" and " `A` 0". Labels hold only
    // lower-case letters, slashes, spaces and hyphens, so a bullet that starts with a capital
    // never matches.
    static const std::regex listLine("^- ([a-z/ -]+?)( `[^`]+`)?:(.*)$");
    std::vector<DocEntry*> current;  // the entries the lists below the last heading belong to
    std::string currentKind;         // "class", "enum", "globals"
    bool fenced = false;             // inside a ``` block: examples, not entries
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // The closing fence line turns the flag off and falls through, but it is neither a heading
        // nor a list line, so nothing is read from it.
        if (l.rfind("```", 0) == 0) fenced = !fenced;
        if (fenced) continue;
        std::smatch m;
        if (std::regex_match(l, m, heading)) {
            // Every heading closes the open entries, even one that names no class, enum or
            // globals. Otherwise the bullets of a prose section would be added to the class above
            // it.
            current.clear();
            std::string text = m[1];
            int lineNo = static_cast<int>(i + 1);
            // Creates the entry or finds the one an earlier heading made. Line numbers count from
            // 1, so 0 means not yet set and the first heading's line is kept for the messages.
            auto open = [&](std::map<std::string, DocEntry>& table, const std::string& name) {
                DocEntry& e = table[name];
                if (!e.line) e.line = lineNo;
                current.push_back(&e);
            };
            if (text.rfind("class `", 0) == 0) {
                currentKind = "class";
                // The names right after "class", up to the first word that is not one.
                static const std::regex names("^class ((`[^`]+`)(, `[^`]+`)*)");
                // Only the unbroken run of names counts: "class `A`, `B` (see `C`)" opens A and B
                // but not C. All of them then receive the members listed below the heading.
                std::smatch nm;
                if (std::regex_search(text, nm, names))
                    for (const std::string& n : Backticked(nm[1])) open(docs.classes, n);
            } else if (text.rfind("enum `", 0) == 0) {
                currentKind = "enum";
                // A heading opens one enum only; further backticked words in it are ignored.
                open(docs.enums, Backticked(text).front());
            } else if (text == "global functions") {
                currentKind = "globals";
                current.push_back(&docs.globals);
            }
            continue;
        }
        // Lists before the first entry heading, or under a heading that opened nothing, have no
        // entry to go to and are dropped here.
        if (current.empty() || !std::regex_match(l, m, listLine)) continue;
        std::string label = m[1];
        std::string named = m[2];
        std::string items = m[3];
        // An item list may go on over lines indented by two spaces.
        while (i + 1 < lines.size() && lines[i + 1].rfind("  ", 0) == 0 &&
               lines[i + 1].find_first_not_of(' ') != std::string::npos) {
            // The added space keeps the last item of one line apart from the first of the next.
            // Moving i on means the outer loop does not read the continuation line a second time.
            // A blank line ends the list.
            items += " " + lines[i + 1];
            ++i;
        }
        std::string where = path + ":" + std::to_string(i + 1);
        if (label == "enum" && !named.empty()) {
            // The name goes into members, so that a missing enum is noticed, and its values into
            // enums, so that they can be compared. A second list for the same enum replaces the
            // first.
            for (DocEntry* e : current) {
                std::string name = Backticked(named).front();
                e->members[name] = "enum";
                e->enums[name] = EnumItems(items);
            }
            continue;
        }
        if (!Labels().count(label)) continue;  // a prose bullet that starts like a list
        // Every backticked text in the items counts as a member, including one inside a remark, so
        // remarks in a list must do without backticks. A name listed twice keeps the label of the
        // later list.
        for (DocEntry* e : current) {
            if (label == "values")
                e->enums[""] = EnumItems(items);
            else
                for (const std::string& n : Backticked(items)) e->members[n] = label;
        }
    }
    return docs;
}

// ---- the published API in the same terms

DocEntry Expected(const LuaApiClass& c) {
    // Builds the published class in the same form ReadDocs gives the documented one. The base
    // class is entered as a member under its own name, just as "- base: `X`" is read, so Compare
    // needs no special case for it.
    DocEntry e;
    if (!c.base.empty()) e.members[c.base] = "base";
    for (const LuaApiMember& m : c.members) {
        e.members[m.name] = LuaApi::ListLabel(m.kind);
        if (m.kind == LuaApiKind::Enum) e.enums[m.name] = m.values;
    }
    return e;
}

// Writes values the way the docs list them, so that a message can be held against the page: {A, 0}
// and {B, 2} become "`A` 0, `B` 2".
std::string EnumText(const std::vector<std::pair<std::string, int64_t>>& values) {
    std::string s;
    for (const auto& [n, v] : values) s += (s.empty() ? "`" : ", `") + n + "` " + std::to_string(v);
    return s.empty() ? "(none)" : s;
}

// A list label as the kind of one member: "read-only properties" -> "read-only property".
std::string Kind(const std::string& label) {
    if (label == "base") return "base class";
    if (label == "enum" || label == "constructor") return label;
    // "static properties" loses "ies" and gains "y", giving "static property"; labels such as
    // "methods" only lose their "s". The label must not be empty, because back() is called on it.
    if (label.size() > 3 && label.compare(label.size() - 3, 3, "ies") == 0)
        return label.substr(0, label.size() - 3) + "y";
    return label.back() == 's' ? label.substr(0, label.size() - 1) : label;
}

// The differences of one entry, each one line naming the member and its kind.
void Compare(const std::string& what, const DocEntry& published, const DocEntry& documented,
             std::vector<std::string>& out) {
    // First pass, from the published side: a name is either missing in the docs or listed under
    // another label. A name with the right label adds nothing.
    for (const auto& [name, label] : published.members) {
        auto it = documented.members.find(name);
        if (it == documented.members.end())
            out.push_back(what + "." + name + " (" + Kind(label) + ") is published but not documented");
        else if (it->second != label)
            out.push_back(what + "." + name + " is documented under \"" + it->second +
                          "\" but published as " + Kind(label) + " (list it under \"" + label + "\")");
    }
    // The opposite pass finds names that only the docs have. Names on both sides were settled
    // above, so no member is reported twice.
    for (const auto& [name, label] : documented.members)
        if (!published.members.count(name))
            out.push_back(what + "." + name + " (" + Kind(label) + ") is documented but not published");
    // Values are compared only when both sides have the enum; an absent one was already reported
    // as a member. The same values in another order also count as a difference.
    for (const auto& [name, values] : published.enums) {
        auto it = documented.enums.find(name);
        if (it != documented.enums.end() && it->second != values)
            out.push_back(what + (name.empty() ? "" : "." + name) + ": the documented values " +
                          EnumText(it->second) + " differ from the published " + EnumText(values));
    }
}

// Gives each test the engine fixture with the system components registered, and takes the API from
// the Lua host itself, so the tests look at the state scripts really run in.
class ScriptApiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterSystemComponents();
    }
    void TearDown() override {
        // The host is closed while the base fixture is still up, the reverse of the order of
        // SetUp. Existing() may give null, when there is no host to close.
        if (LuaManager* host = LuaManager::Existing()) host->Close();
        EngineTest::TearDown();
    }
    // The API of a state built as the Lua host builds every state of the app.
    LuaApi HostApi() {
        LuaState* lua = LuaManager::Instance()->GetLuaState();
        if (!lua || !lua->IsOpen()) {
            // ASSERT macros return without a value and cannot be used in a function that returns
            // one. The failure is recorded here instead, and the caller goes on with an empty API.
            ADD_FAILURE() << "the Lua host built no state";
            return {};
        }
        return LuaApi::Of(*lua);
    }
};

// Gathers every difference before failing, so one run shows all that has to change. Next to the
// list of problems it builds the docs text for what differs, ready to be put into the page.
TEST_F(ScriptApiTest, DocsListExactlyWhatIsPublished) {
    const std::string path = std::string(GAMEHOST_SOURCE_DIR) + "/docs/scripting.md";
    Docs docs = ReadDocs(path);
    LuaApi api = HostApi();
    // With no classes at all, each documented class would be reported as not published, which
    // would hide the real cause.
    ASSERT_FALSE(api.classes.empty());

    std::vector<std::string> problems;
    std::string toAdd;  // the blocks of the classes that differ, as the docs would list them now
    std::set<std::string> published;
    for (const LuaApiClass& c : api.classes) {
        published.insert(c.name);
        auto it = docs.classes.find(c.name);
        if (it == docs.classes.end()) {
            problems.push_back("class " + c.name + " is published but not documented");
            toAdd += LuaApi::DocsBlock(c) + "\n";
            continue;
        }
        // Compare only appends, so a grown list means that this class differs. Its block is then
        // added once, however many differences it has.
        size_t before = problems.size();
        Compare(c.name, Expected(c), it->second, problems);
        if (problems.size() != before)
            toAdd += "(" + path + ":" + std::to_string(it->second.line) + ")\n" + LuaApi::DocsBlock(c) + "\n";
    }
    // The names gathered above show which documented classes no script can see.
    for (const auto& [name, entry] : docs.classes)
        if (!published.count(name))
            problems.push_back("class " + name + " (" + path + ":" + std::to_string(entry.line) +
                               ") is documented but not published");

    // Global functions and other plain members are collected into one entry and compared after the
    // loop. Global enums have headings of their own in the docs, so they are checked one by one
    // inside it.
    DocEntry globals;
    std::set<std::string> enums;
    for (const LuaApiMember& g : api.globals) {
        if (g.kind != LuaApiKind::Enum) {
            globals.members[g.name] = LuaApi::ListLabel(g.kind);
            continue;
        }
        enums.insert(g.name);
        // If the heading has no "values" list, enums[""] creates an empty list, which then differs
        // from a published enum that has values.
        auto it = docs.enums.find(g.name);
        if (it == docs.enums.end()) {
            problems.push_back("enum " + g.name + " is published but not documented");
            toAdd += LuaApi::DocsEnumBlock(g) + "\n";
        } else if (it->second.enums[""] != g.values) {
            problems.push_back("enum " + g.name + ": the documented values " +
                               EnumText(it->second.enums[""]) + " differ from the published " +
                               EnumText(g.values));
            toAdd += LuaApi::DocsEnumBlock(g) + "\n";
        }
    }
    for (const auto& [name, entry] : docs.enums)
        if (!enums.count(name))
            problems.push_back("enum " + name + " (" + path + ":" + std::to_string(entry.line) +
                               ") is documented but not published");
    size_t before = problems.size();
    Compare("(global)", globals, docs.globals, problems);
    if (problems.size() != before) toAdd += api.DocsGlobalsBlock() + "\n";

    std::string report;
    for (const std::string& p : problems) report += "  " + p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " differences between " << path
                                  << " and what the scripts see:\n"
                                  << report << "\nAs published now (docs format, see the top of " << path
                                  << "):\n\n"
                                  << toAdd;
}

// One field list per component: the fields the registry gives templates and Instantiate, and the
// fields the script class publishes, come from the component's one declaration (Reflect).
TEST_F(ScriptApiTest, ComponentFieldsComeFromOneDeclaration) {
    // Matches each registered component with its script class by engine type and compares field
    // names in both directions. Components without a script class are skipped.
    LuaApi api = HostApi();
    std::vector<std::string> problems;
    int compared = 0;
    for (const ComponentType* t : ComponentRegistry::All()) {
        const LuaApiClass* c = nullptr;
        for (const LuaApiClass& k : api.classes)
            if (k.engineType == t->type) c = &k;
        if (!c) continue;  // not published to scripts
        ++compared;
        // reflected holds the members that come from the declaration; left holds the names the
        // class itself reports as not published from it.
        std::set<std::string> reflected, left(c->unreflected.begin(), c->unreflected.end());
        for (const LuaApiMember& m : c->members)
            if (m.reflected) reflected.insert(m.name);
        std::set<std::string> registry;
        for (const FieldInfo& f : t->fields) {
            // Every field is recorded, including those that scripts do not get, because the check
            // after this loop asks only whether the registry knows the name.
            registry.insert(f.name);
            // Scripts hold every field their declaration gives them, but templates-only ones and
            // persistent listener lists and records.
            auto holds = [](FieldKind k) { return k != FieldKind::Listeners && k != FieldKind::Record; };
            // A list is judged by its elements as well: a List of Record is kept from scripts
            // although List itself passes holds.
            bool forScripts = f.access == FieldAccess::Scripts && holds(f.kind) &&
                              (f.kind != FieldKind::List || holds(f.elementKind));
            std::string where = c->name + "." + f.name;
            if (forScripts && !reflected.count(f.name)) {
                // Finding a member here means the name is published, but not from the declaration;
                // the message then says where. Finding none means scripts lack the field
                // altogether.
                const LuaApiMember* m = c->Find(f.name);
                problems.push_back(
                    where + ": a field of the declaration that scripts " +
                    (m ? "get typed again (as " + LuaApi::KindName(m->kind) + " at " + m->Where() + ")"
                       : "do not see") +
                    "; publish the declaration with .Fields()");
            } else if (!forScripts && !left.count(f.name)) {
                problems.push_back(where +
                                   ": a field for templates only that the script publication does not " +
                                   "account for (.Fields() leaves it out)");
            }
        }
        // The opposite direction: a member marked as reflected must have a field of that name in
        // the registry.
        for (const std::string& n : reflected)
            if (!registry.count(n))
                problems.push_back(c->name + "." + n +
                                   ": a script field from the declaration that the registry lacks");
    }
    // Without this the test would pass with nothing compared, for example if no engine type
    // matched. At least 21 components must have been checked.
    EXPECT_GT(compared, 20);
    std::string report;
    for (const std::string& p : problems) report += "  " + p + "\n";
    EXPECT_TRUE(problems.empty()) << report;
}

}  // namespace
}  // namespace gh::test
