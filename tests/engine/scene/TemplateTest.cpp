/*
 * Checks that JSON documents become object trees, that such trees can be copied with their
 * references remapped, and that they can be saved and read again. Panel carries one field for each
 * kind of value under test, while HookRecorder writes its lifecycle calls into the fixture's
 * journal, so the tests can check both data and hook order. Templates load as inactive assets that
 * run no hooks; Instantiate and LoadScene make live objects. Broken structure refuses the whole
 * document, whereas a bad field value only logs a warning.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "support/EngineFixture.h"
#include "support/HookRecorder.h"

namespace gh::test {
namespace {

// A component with one field of every kind, references to things in its tree among them.
class Panel : public Behaviour {
    // Field names in the test documents resolve through Reflect below, once SetUp has registered
    // the type.
    GH_OBJECT(Panel, Behaviour)
public:
    // The gap before Blink keeps its value, 4, apart from its position in the list, so mixing the
    // two up would show.
    enum class Mode { Off = 0, On = 1, Blink = 4 };
    // Being a friend defined inside the class, this is found only by argument-dependent lookup,
    // through an argument of type Mode.
    friend constexpr auto DescribeEnum(Mode) {
        return MakeEnumInfo<Mode>("Mode", {{"Off", Mode::Off}, {"On", Mode::On}, {"Blink", Mode::Blink}});
    }
    bool flag = false;
    // Starts at a value other than zero, so a rejected name that leaves the field alone can be
    // told from one that resets it to Off.
    Mode mode = Mode::On;
    Rect area;
    int count = 0;
    float ratio = 0;
    std::string title;
    Vector2 size;
    Vector3 offset;
    Color tint = Color::white();
    Ref<SceneObject> target;
    Ref<HookRecorder> recorder;
    std::vector<Ref<SceneObject>> items;
    std::vector<int> numbers;
    // Meant for an object beyond the copied tree, or for an asset, where copying must keep the
    // reference as it is.
    Ref<SceneObject> outside;
    // Listed in Reflect, so setting it on a template carries over to the copy, whose Awake then
    // throws.
    bool throwInAwake = false;
    // Left out of Reflect on purpose of counting: a copy starts at zero, and its count shows only
    // its own Awake calls.
    int awakeCount = 0;

    // The count goes up before the throw, so a failing call is counted as well.
    void Awake() override {
        ++awakeCount;
        if (throwInAwake) throw std::runtime_error("panel awake failed");
    }

    // The strings are the JSON keys, and the member pointers say where the values go. A member
    // that is not listed is neither loaded, copied nor saved.
    template <class B>
    static void Reflect(B& t) {
        t.Field("flag", &Panel::flag)
            .Field("count", &Panel::count)
            .Field("ratio", &Panel::ratio)
            .Field("title", &Panel::title)
            .Field("size", &Panel::size)
            .Field("offset", &Panel::offset)
            .Field("tint", &Panel::tint)
            .Field("target", &Panel::target)
            .Field("recorder", &Panel::recorder)
            .Field("items", &Panel::items)
            .Field("numbers", &Panel::numbers)
            .Field("outside", &Panel::outside)
            .Field("throwInAwake", &Panel::throwInAwake)
            .Field("mode", &Panel::mode)
            .Field("area", &Panel::area);
    }
};

// A tree of three levels: Dialog, the inactive Body, and Label. The references name objects that
// come later in the text, so they can resolve only once those objects exist. An empty path means
// the root itself here. The last two hex digits of the tint are alpha: 80 is 128, or 128 / 255 as
// a float.
const char* kTemplate = R"({
  "format": "gamehost.template/1",
  "root": {"name": "Dialog", "layer": 5,
    "rect": {"anchorMin": [0,0], "anchorMax": [1,1], "pivot": [0.5,0.5], "sizeDelta": [0,0]},
    "components": [{"type": "Panel", "fields": {
        "flag": true, "count": 7, "ratio": 0.25, "title": "友情提示", "size": [3, 4], "offset": [1, 2, 3],
        "tint": "#FF000080", "target": {"ref": "Body/Label"},
        "recorder": {"ref": "Body", "component": "HookRecorder"},
        "items": [{"ref": ""}, {"ref": "Body"}], "numbers": [1, 2, 3]}}],
    "children": [{"name": "Body", "active": false,
      "components": [{"type": "HookRecorder", "fields": {"tag": "body"}}],
      "children": [{"name": "Label", "transform": {"position": [1, 2, 0], "scale": [2, 2, 2]}}]}]}})";

class TemplateTest : public EngineTest {
protected:
    // The types must be registered before a document names them, because an unknown type is
    // skipped with a log line. The base set-up comes first, so registration happens in a running
    // engine.
    void SetUp() override {
        EngineTest::SetUp();
        ComponentRegistry::Register<HookRecorder>();
        ComponentRegistry::Register<Panel>();
        // A static pointer to a member of this fixture; it is valid only as long as the fixture
        // lives.
        HookRecorder::journal = &journal;
    }
    // The base teardown runs while the journal is still set, so a hook that fires during it has a
    // vector to write to. The pointer is cleared afterwards, or it would dangle into the next
    // test.
    void TearDown() override {
        EngineTest::TearDown();
        HookRecorder::journal = nullptr;
    }
    std::vector<std::string> journal;
};

TEST_F(TemplateTest, LoadingBuildsAnInactiveAssetTreeWithoutHooks) {
    SceneObject* t = TemplateIO::LoadTemplate(kTemplate);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsAsset());
    EXPECT_FALSE(t->activeInHierarchy());
    EXPECT_TRUE(journal.empty());
    auto* p = t->GetComponent<Panel>();
    ASSERT_NE(p, nullptr);
    // Hooks belong to live objects; a template only holds data, so its Awake has not run.
    EXPECT_EQ(p->awakeCount, 0);
    EXPECT_EQ(p->title, "友情提示");
    EXPECT_EQ(p->target.Get(), t->transform()->Find("Body/Label")->gameObject());
    // Searches over the world must not find assets, neither by component type nor by object name.
    EXPECT_EQ(World::FindObjectOfType<Panel>(), nullptr);
    EXPECT_EQ(SceneObject::Find("Dialog"), nullptr);
}

TEST_F(TemplateTest, InstantiateCopiesFieldsRemapsReferencesAndRunsHooksBeforeReturning) {
    SceneObject* t = TemplateIO::LoadTemplate(kTemplate);
    // Awake and OnEnable run inside this call, so the checks below can look at their effects at
    // once, with no frame in between.
    SceneObject* copy = SceneObject::Instantiate(t);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Dialog(Clone)");
    EXPECT_FALSE(copy->IsAsset());
    EXPECT_EQ(copy->layer(), 5);
    auto* p = copy->GetComponent<Panel>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->awakeCount, 1);
    EXPECT_TRUE(p->isActiveAndEnabled());
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->ratio, 0.25f);
    EXPECT_EQ(p->size, Vector2(3, 4));
    EXPECT_EQ(p->offset, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(p->tint.r, 1);
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    // References inside the tree point into the copy, not the template.
    Transform* label = copy->transform()->Find("Body/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(p->target.Get(), label->gameObject());
    EXPECT_EQ(p->recorder.Get(), copy->transform()->Find("Body")->gameObject()->GetComponent<HookRecorder>());
    ASSERT_EQ(p->items.size(), 2u);
    // The empty path stood for the template's root, and its copy must stand for the copy's root.
    EXPECT_EQ(p->items[0].Get(), copy);
    EXPECT_EQ(label->localPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(label->localScale(), Vector3(2, 2, 2));
    // The inactive child got its creation hook but no enable.
    EXPECT_EQ(journal, (std::vector<std::string>{"body.Awake"}));
    // The template itself is untouched.
    EXPECT_EQ(t->GetComponent<Panel>()->target.Get(), t->transform()->Find("Body/Label")->gameObject());
}

// Remapping depends on whether the target lies inside the copied tree: a does and becomes the
// copy, while b does not and stays the same object. The source here is a live object, not a
// template.
TEST_F(TemplateTest, ReferencesOutsideTheCopiedTreeAreKept) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    auto* p = a->AddComponent<Panel>();
    p->outside = b;
    p->target = a;
    SceneObject* copy = SceneObject::Instantiate(a);
    auto* cp = copy->GetComponent<Panel>();
    EXPECT_EQ(cp->outside.Get(), b);
    EXPECT_EQ(cp->target.Get(), copy);
}

TEST_F(TemplateTest, HookExceptionDuringInstantiateIsLoggedAndTheCopyReturned) {
    SceneObject* t = TemplateIO::LoadTemplate(kTemplate);
    // Safe to set here because a template runs no Awake; the flag is copied with the other fields
    // and takes effect in the copy.
    t->GetComponent<Panel>()->throwInAwake = true;
    SceneObject* copy = SceneObject::Instantiate(t);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "panel awake failed"));
    // The exception ends only that one hook: the component stays enabled, and the caller still
    // gets its object.
    EXPECT_TRUE(copy->GetComponent<Panel>()->isActiveAndEnabled());
}

TEST_F(TemplateTest, InstantiateUnderAParentKeepsLocalValues) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->transform()->SetLocalPosition({10, 0, 0});
    SceneObject* src = SceneObject::Create("src");
    src->transform()->SetLocalPosition({1, 0, 0});
    // The local position (1, 0, 0) is kept below the parent, so the world position becomes 10 + 1
    // = 11 on x.
    SceneObject* copy = SceneObject::Instantiate(src, parent->transform());
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(copy->transform()->position(), Vector3(11, 0, 0));
}

TEST_F(TemplateTest, ComponentInstantiateReturnsTheMatchingCopy) {
    SceneObject* src = SceneObject::Create("src");
    auto* p = src->AddComponent<Panel>();
    p->count = 3;
    // Passing a component copies its whole object, and the result is the counterpart of that
    // component in the copy.
    auto* c = SceneObject::Instantiate(p);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, p);
    EXPECT_EQ(static_cast<Panel*>(c)->count, 3);
    EXPECT_EQ(c->gameObject()->GetName(), "src(Clone)");
}

TEST_F(TemplateTest, BadDocumentsAreRefusedWithTheFileAndTheJsonPath) {
    struct Case {
        // The whole document as text, with one mistake in it.
        const char* json;
        // The full expected message: the file name handed to the loader, the path of the offending
        // value with list positions counted from zero, then what was expected and what was found.
        // A layer of 99 has the right kind but lies outside 0 to 31, so it gets the same message
        // as a text does.
        const char* error;
    } cases[] = {
        {"not json", "ui/x.json: not a JSON object"},
        {"[1,2]", "ui/x.json: not a JSON object"},
        {R"({"format": "gamehost.template/2", "root": {}})",
         R"(ui/x.json: /format: unsupported format "gamehost.template/2", expected "gamehost.template/1")"},
        {R"({"format": 5, "root": {}})",
         R"(ui/x.json: /format: unsupported format 5, expected "gamehost.template/1")"},
        {R"({"format": "gamehost.template/1"})", "ui/x.json: /root: a template has one root object"},
        {R"({"format": "gamehost.template/1", "root": {"name": 5}})",
         "ui/x.json: /root/name: expected a text, found number"},
        {R"({"format": "gamehost.template/1", "root": {"active": "yes"}})",
         "ui/x.json: /root/active: expected true or false, found string"},
        {R"({"format": "gamehost.template/1", "root": {"layer": "x"}})",
         "ui/x.json: /root/layer: expected a layer number from 0 to 31, found string"},
        {R"({"format": "gamehost.template/1", "root": {"layer": 99}})",
         "ui/x.json: /root/layer: expected a layer number from 0 to 31, found number"},
        {R"({"format": "gamehost.template/1", "root": {"children": [{"components": [{"type": 5}]}]}})",
         "ui/x.json: /root/children/0/components/0/type: expected a text, found number"},
        {R"({"format": "gamehost.template/1", "root": {"children": {}}})",
         "ui/x.json: /root/children: expected a list, found object"},
        {R"({"format": "gamehost.template/1", "root": {"components": [{"type": "Panel", "fields": {"target": {"asset": 5}}}]}})",
         "ui/x.json: /root/components/0/fields/target/asset: expected a text, found number"},
        {R"({"format": "gamehost.template/1", "root": {"components": [{"type": "Panel", "fields": {"target": {"ref": 5}}}]}})",
         "ui/x.json: /root/components/0/fields/target/ref: expected a text, found number"},
        {R"({"format": "gamehost.template/1", "root": {"components": [{"type": "Panel", "fields": {"recorder": {"ref": "", "component": 1}}}]}})",
         "ui/x.json: /root/components/0/fields/recorder/component: expected a text, found number"},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so a message left from the row before cannot pass the check.
        std::string error;
        EXPECT_EQ(TemplateIO::LoadTemplate(c.json, &error, "ui/x.json"), nullptr) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
    // Nothing of a refused template stays behind in asset space.
    EXPECT_TRUE(World::RootTransforms(true).empty());
}

TEST_F(TemplateTest, FieldValuesOfTheWrongKindAreWarnedAboutAndKeepTheirValue) {
    // Five values are wrong and ratio is right. The list for size has the right kind but only one
    // number where two are needed, so it is refused as well.
    const char* doc = R"({"format": "gamehost.template/1", "root": {"name": "r",
        "components": [{"type": "Panel", "fields": {"count": "big", "flag": "yes", "title": 7, "ratio": 0.5,
            "size": [1], "numbers": 3}}]}})";
    // No error text is asked for; these problems go to the log, since the template still loads.
    SceneObject* t = TemplateIO::LoadTemplate(doc, nullptr, "ui/panel.json");
    ASSERT_NE(t, nullptr);
    auto* p = t->GetComponent<Panel>();
    // Rejected values leave the member at its initial value, and ratio shows that the remaining
    // fields are still read.
    EXPECT_EQ(p->count, 0);
    EXPECT_FALSE(p->flag);
    EXPECT_EQ(p->title, "");
    EXPECT_FLOAT_EQ(p->ratio, 0.5f);
    for (const char* line : {
             "Template ui/panel.json: /root/components/0/fields/count: expected a number, found string",
             "Template ui/panel.json: /root/components/0/fields/flag: expected true or false, found string",
             "Template ui/panel.json: /root/components/0/fields/title: expected a text, found number",
             "Template ui/panel.json: /root/components/0/fields/size: expected a list of 2 numbers, found "
             "array",
             "Template ui/panel.json: /root/components/0/fields/numbers: expected a list, found number",
         })
        EXPECT_TRUE(log.ContainsSubstring(line)) << line;
}

TEST_F(TemplateTest, NestingDeeperThanAHierarchyMayBeIsRefused) {
    // Builds a chain of exactly the given number of objects: depth - 1 wrappers and one leaf. For
    // 2 that is one object "n" holding "leaf". The second loop closes the wrappers, and the last
    // brace closes the document.
    auto nested = [](int depth) {
        std::string doc = R"({"format": "gamehost.template/1", "root": )";
        for (int i = 0; i < depth - 1; ++i) doc += R"({"name": "n", "children": [)";
        doc += R"({"name": "leaf"})";
        for (int i = 0; i < depth - 1; ++i) doc += "]}";
        return doc + "}";
    };
    // The limit is inclusive: a tree of exactly this height must load.
    SceneObject* deepest = TemplateIO::LoadTemplate(nested(Transform::kMaxDepth));
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->transform()->Height(), Transform::kMaxDepth);
    std::string error;
    // Far beyond the limit, so the loader has to answer with an error instead of running out of
    // stack on deep recursion.
    EXPECT_EQ(TemplateIO::LoadTemplate(nested(20000), &error), nullptr);
    EXPECT_NE(error.find("objects nest deeper than 1000 levels"), std::string::npos) << error;
}

TEST_F(TemplateTest, ABuiltInTemplateThatRefersToItselfIsRefused) {
    TempDir dir;
    // A cycle of one: the template's own field asks for the same asset while it is being loaded.
    dir.Write("ui/loop.json", R"({"format": "gamehost.template/1", "root": {"name": "loop",
        "components": [{"type": "Panel", "fields": {"target": {"asset": "ui/loop"}}}]}})");
    // A cycle of two: loading a needs b, and b asks for a again.
    dir.Write("ui/a.json", R"({"format": "gamehost.template/1", "root": {"name": "a",
        "components": [{"type": "Panel", "fields": {"target": {"asset": "ui/b"}}}]}})");
    dir.Write("ui/b.json", R"({"format": "gamehost.template/1", "root": {"name": "b",
        "components": [{"type": "Panel", "fields": {"target": {"asset": "ui/a"}}}]}})");
    // Asset paths are looked up below this root, so it must be set before the first load.
    Resources::SetRoot(dir.str());
    auto* loop = Resources::Load<SceneObject>("ui/loop");
    ASSERT_NE(loop, nullptr);
    // Only the reference that closes the loop is dropped; the template itself is still returned.
    EXPECT_FALSE(loop->GetComponent<Panel>()->target);
    EXPECT_TRUE(
        log.ContainsSubstring("Resources: 'ui/loop.json' refers to itself through its asset references"));
    auto* a = Resources::Load<SceneObject>("ui/a");
    ASSERT_NE(a, nullptr);
    // The message names the file the chain came back to, which is the one requested first.
    EXPECT_TRUE(log.ContainsSubstring("Resources: 'ui/a.json' refers to itself"));
}

TEST_F(TemplateTest, UnknownTypesFieldsAndReferencesAreReportedAndSkipped) {
    // The unknown parts come before valid ones: Panel follows the missing type, and count follows
    // the missing field. Reading must carry on past both.
    const char* doc = R"({"format": "gamehost.template/1", "root": {"name": "r",
        "components": [{"type": "NoSuchType"}, {"type": "Panel", "fields": {"nope": 1, "count": 2,
            "target": {"ref": "missing/child"}, "recorder": {"ref": "", "component": "NoSuchType"}}}]}})";
    SceneObject* t = TemplateIO::LoadTemplate(doc);
    ASSERT_NE(t, nullptr);
    auto* p = t->GetComponent<Panel>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 2);
    // A path that leads nowhere leaves the reference empty and does not fail the load.
    EXPECT_FALSE(p->target);
    EXPECT_TRUE(log.ContainsSubstring("unknown component type 'NoSuchType'"));
    EXPECT_TRUE(log.ContainsSubstring("unknown field 'nope'"));
    EXPECT_TRUE(log.ContainsSubstring("reference 'missing/child' not found"));
}

TEST_F(TemplateTest, EnumFieldsTakeNamesAndRectsFourNumbers) {
    struct Case {
        // Raw JSON pasted into the document, which is why names carry their own quotes and numbers
        // do not.
        const char* mode;
        Panel::Mode expected;
        bool warns;
    } cases[] = {
        {R"("Blink")", Panel::Mode::Blink, false},
        {"1", Panel::Mode::On, false},
        {"4", Panel::Mode::Blink, false},
        {R"("blink")", Panel::Mode::On, true},  // names are exact; the field keeps its value
    };
    for (const Case& c : cases) {
        // Without this a warning from an earlier row could satisfy the check of a later one.
        log.Clear();
        std::string doc = std::string(R"({"format": "gamehost.template/1", "root": {"name": "r",
            "components": [{"type": "Panel", "fields": {"mode": )") +
                          c.mode + R"(, "area": [1, 2, 30, 40]}}]}})";
        SceneObject* t = TemplateIO::LoadTemplate(doc, nullptr, "ui/panel.json");
        ASSERT_NE(t, nullptr);
        auto* p = t->GetComponent<Panel>();
        EXPECT_EQ(p->mode, c.expected) << c.mode;
        // The four numbers are x, y, width and height, in that order.
        EXPECT_EQ(p->area, Rect(1, 2, 30, 40));
        // Compared with the flag instead of simply expected, so the rows without a warning also
        // check that none was logged.
        EXPECT_EQ(log.ContainsSubstring("Template ui/panel.json: /root/components/0/fields/mode: no value "
                                        "'blink' in enum 'Mode' of field 'mode' of 'Panel'; the field keeps "
                                        "its value"),
                  c.warns);
        // Saved as its number, as stored templates have it.
        EXPECT_EQ(TemplateIO::Save(t)["root"]["components"][0]["fields"]["mode"],
                  static_cast<int>(c.expected));
    }
}

// The saved form need not match the hand-written text, so the first save is compared with a save
// of the reloaded tree. The reference is checked apart, because it must point into the new tree
// and not into the first one.
TEST_F(TemplateTest, SaveRoundTripsThroughLoad) {
    SceneObject* t = TemplateIO::LoadTemplate(kTemplate);
    nlohmann::json dumped = TemplateIO::Save(t);
    SceneObject* again = TemplateIO::LoadTemplate(dumped.dump());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TemplateIO::Save(again), dumped);
    EXPECT_EQ(again->GetComponent<Panel>()->target.Get(),
              again->transform()->Find("Body/Label")->gameObject());
}

// A component that only code adds: no template can make it.
class CodeOnly : public Behaviour {
    // SetUp does not register this type, so it can be added from code but has no name a document
    // could use.
    GH_OBJECT(CodeOnly, Behaviour)
};

TEST_F(TemplateTest, SaveSceneReadsBackWithReferencesAcrossRootsAndToBuiltInAssets) {
    TempDir dir;
    dir.Write("Prefabs/Other.json", R"({"format": "gamehost.template/1", "root": {"name": "Other"}})");
    Resources::SetRoot(dir.str());
    // A scene lists several "roots" where a template has one "root". A path that starts with a
    // slash begins with a root's name, which lets A refer to an object below B. The asset path is
    // in lower case here although the file is not.
    const char* scene = R"({"format": "gamehost.template/1", "roots": [
        {"name": "A", "components": [{"type": "Panel", "fields": {
            "target": {"ref": "/B/Child"}, "outside": {"asset": "prefabs/other", "name": "Other"}}}]},
        {"name": "B", "children": [{"name": "Child"}]}]})";
    std::vector<SceneObject*> roots;
    ASSERT_TRUE(TemplateIO::LoadScene(scene, &roots));
    ASSERT_EQ(roots.size(), 2u);
    // Added after loading, to see that saving skips a component it could not read back.
    roots[0]->AddComponent<CodeOnly>();

    const nlohmann::json saved = TemplateIO::SaveScene({roots[0], roots[1]});
    const nlohmann::json& components = saved["roots"][0]["components"];
    ASSERT_EQ(components.size(), 1u) << "the code-only component is left out";
    EXPECT_EQ(components[0]["fields"]["target"], nlohmann::json({{"ref", "/B/Child"}}));
    // The asset by its path below the resources, as the file spells it.
    EXPECT_EQ(components[0]["fields"]["outside"],
              nlohmann::json({{"asset", "Prefabs/Other"}, {"name", "Other"}}));

    std::vector<SceneObject*> again;
    // The log must hold only what reading the saved scene writes; an empty one shows that nothing
    // was unknown or unresolved.
    log.Clear();
    ASSERT_TRUE(TemplateIO::LoadScene(saved.dump(), &again));
    EXPECT_TRUE(log.Lines().empty()) << testing::PrintToString(log.Formatted());
    // Saving once more gives the same document, so neither order nor values drift from one round
    // to the next.
    EXPECT_EQ(TemplateIO::SaveScene({again[0], again[1]}), saved);
    EXPECT_EQ(again[0]->GetComponent<Panel>()->target.Get(),
              again[1]->transform()->Find("Child")->gameObject());
}

// The journal shows two passes over the roots: creation for A and B, then enabling for A and B. An
// enable hook in the first root can therefore count on objects in the second having had their
// Awake.
TEST_F(TemplateTest, SceneLoadRunsCreationForAllRootsBeforeAnyEnable) {
    const char* scene = R"({"format": "gamehost.template/1", "roots": [
        {"name": "A", "components": [{"type": "HookRecorder", "fields": {"tag": "a"}}]},
        {"name": "B", "components": [{"type": "HookRecorder", "fields": {"tag": "b"}}]}]})";
    std::vector<SceneObject*> roots;
    ASSERT_TRUE(TemplateIO::LoadScene(scene, &roots));
    EXPECT_EQ(roots.size(), 2u);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));
}

}  // namespace
}  // namespace gh::test
