/*
 * Reads and writes the table of which archive depends on which, and answers questions about it.
 * Parse builds the table in locals and creates the object only when everything has been checked,
 * so a failure leaves nothing behind. Direct dependencies are a plain lookup, while the full set
 * comes from a depth-first walk over the same table.
 */
#include "engine/content/ArchiveManifest.h"

#include <set>

#include <nlohmann/json.hpp>

namespace gh {

using nlohmann::json;

namespace {
// Items are appended as they are checked, so a false result can leave out partly filled; the
// callers give up in that case.
bool TextList(const json& j, std::vector<std::string>& out) {
    if (!j.is_array()) return false;
    for (const json& v : j) {
        if (!v.is_string() || v.get_ref<const std::string&>().empty()) return false;
        out.push_back(v.get<std::string>());
    }
    return true;
}
}  // namespace

ArchiveManifest* ArchiveManifest::Parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> ArchiveManifest* {
        if (error) *error = std::move(why);
        return nullptr;
    };
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("manifest is not a JSON object");
    // A missing format reads as JSON null, which differs from the expected text and fails the same
    // way as a wrong one.
    if (doc.value("format", json()) != kFormat)
        return fail(std::string("manifest is not of format ") + kFormat);
    auto archives = doc.find("archives");
    if (archives == doc.end() || !archives->is_object()) return fail("manifest has no archive table");
    std::map<std::string, std::vector<std::string>, std::less<>> deps;
    for (auto& [name, list] : archives->items()) {
        std::vector<std::string> d;
        if (name.empty() || !TextList(list, d))
            return fail("manifest: bad dependency list of '" + name + "'");
        deps.emplace(name, std::move(d));
    }
    std::vector<std::string> variants;
    // The variant list may be absent, which leaves it empty, but one that is present must be well
    // formed.
    if (auto v = doc.find("variants"); v != doc.end() && !TextList(*v, variants))
        return fail("manifest: bad variant list");
    auto* m = new ArchiveManifest();
    m->m_dependencies = std::move(deps);
    m->m_variants = std::move(variants);
    m->SetName("ArchiveManifest");
    return m;
}

std::string ArchiveManifest::Serialize(const std::map<std::string, std::vector<std::string>>& dependencies,
                                       const std::vector<std::string>& variants) {
    json archives = json::object();
    for (const auto& [name, deps] : dependencies) archives[name] = deps;
    return json{{"format", kFormat}, {"archives", std::move(archives)}, {"variants", variants}}.dump(
        1, ' ', false, json::error_handler_t::replace);
}

std::vector<std::string> ArchiveManifest::GetAllArchives() const {
    std::vector<std::string> out;
    out.reserve(m_dependencies.size());
    for (const auto& [name, deps] : m_dependencies) out.push_back(name);
    return out;
}

std::vector<std::string> ArchiveManifest::GetDirectDependencies(std::string_view archive) const {
    auto it = m_dependencies.find(archive);
    // An unknown archive gives the same empty list as one without dependencies.
    return it == m_dependencies.end() ? std::vector<std::string>{} : it->second;
}

// Lists dependencies before the archives that need them, each once. If A needs B and C, and B
// needs C, the walk goes A, B, C and the result is C, B.
std::vector<std::string> ArchiveManifest::GetAllDependencies(std::string_view archive) const {
    std::vector<std::string> out;
    // Starting with the archive itself in the set keeps it out of its own result when dependencies
    // form a cycle.
    std::set<std::string, std::less<>> seen{std::string(archive)};
    // An explicit stack instead of recursion: a long chain in a downloaded manifest must not overflow.
    struct Frame {
        const std::vector<std::string>* deps;
        size_t next;
        std::string name;
    };
    std::vector<Frame> stack;
    auto push = [&](std::string_view name) {
        auto it = m_dependencies.find(name);
        static const std::vector<std::string> kNone;
        // A dependency without its own table entry is walked as having none, so it still appears
        // in the result.
        stack.push_back({it == m_dependencies.end() ? &kNone : &it->second, 0, std::string(name)});
    };
    push(archive);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.deps->size()) {
            const std::string& d = (*f.deps)[f.next++];
            // Pushing can reallocate the stack and invalidate f, so its counter is advanced
            // beforehand and the next round fetches the top again. The string d lives in the table
            // and stays valid.
            if (seen.insert(d).second) push(d);
            continue;
        }
        std::string done = std::move(f.name);
        stack.pop_back();
        // A name is added once its dependencies are done; an empty stack means this was the
        // requested archive, which is not listed.
        if (!stack.empty()) out.push_back(std::move(done));
    }
    return out;
}

}  // namespace gh
