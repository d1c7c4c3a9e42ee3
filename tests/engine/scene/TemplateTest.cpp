#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"
#include "engine/scene/World.h"
#include "support/EngineFixture.h"
#include "support/HookRecorder.h"

namespace gh::test {
namespace {

// A component with one field of every kind, references to things in its tree among them.
class Panel : public Behaviour {
    GH_OBJECT(Panel, Behaviour)
public:
    enum class Mode { Off = 0, On = 1, Blink = 4 };
    friend constexpr auto DescribeEnum(Mode) {
        return MakeEnumInfo<Mode>("Mode", {{"Off", Mode::Off}, {"On", Mode::On}, {"Blink", Mode::Blink}});
    }
    bool flag = false;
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
    Ref<SceneObject> outside;
    bool throwInAwake = false;
    int awakeCount = 0;

    void Awake() override {
        ++awakeCount;
        if (throwInAwake) throw std::runtime_error("panel awake failed");
    }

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
    void SetUp() override {
        EngineTest::SetUp();
        ComponentRegistry::Register<HookRecorder>();
        ComponentRegistry::Register<Panel>();
        HookRecorder::journal = &journal;
    }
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
    EXPECT_EQ(p->awakeCount, 0);
    EXPECT_EQ(p->title, "友情提示");
    EXPECT_EQ(p->target.Get(), t->transform()->Find("Body/Label")->gameObject());
    EXPECT_EQ(World::FindObjectOfType<Panel>(), nullptr);
    EXPECT_EQ(SceneObject::Find("Dialog"), nullptr);
}

TEST_F(TemplateTest, InstantiateCopiesFieldsRemapsReferencesAndRunsHooksBeforeReturning) {
    SceneObject* t = TemplateIO::LoadTemplate(kTemplate);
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
    EXPECT_EQ(p->items[0].Get(), copy);
    EXPECT_EQ(label->localPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(label->localScale(), Vector3(2, 2, 2));
    // The inactive child got its creation hook but no enable.
    EXPECT_EQ(journal, (std::vector<std::string>{"body.Awake"}));
    // The template itself is untouched.
    EXPECT_EQ(t->GetComponent<Panel>()->target.Get(), t->transform()->Find("Body/Label")->gameObject());
}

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
    t->GetComponent<Panel>()->throwInAwake = true;
    SceneObject* copy = SceneObject::Instantiate(t);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "panel awake failed"));
    EXPECT_TRUE(copy->GetComponent<Panel>()->isActiveAndEnabled());
}

TEST_F(TemplateTest, InstantiateUnderAParentKeepsLocalValues) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->transform()->SetLocalPosition({10, 0, 0});
    SceneObject* src = SceneObject::Create("src");
    src->transform()->SetLocalPosition({1, 0, 0});
    SceneObject* copy = SceneObject::Instantiate(src, parent->transform());
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(copy->transform()->position(), Vector3(11, 0, 0));
}

TEST_F(TemplateTest, ComponentInstantiateReturnsTheMatchingCopy) {
    SceneObject* src = SceneObject::Create("src");
    auto* p = src->AddComponent<Panel>();
    p->count = 3;
    auto* c = SceneObject::Instantiate(p);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, p);
    EXPECT_EQ(static_cast<Panel*>(c)->count, 3);
    EXPECT_EQ(c->gameObject()->GetName(), "src(Clone)");
}

TEST_F(TemplateTest, BadDocumentsAreRefusedWithAReason) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"not json", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {R"({"format": "gamehost.template/2", "root": {}})", "unsupported format 'gamehost.template/2'"},
        {R"({"format": "gamehost.template/1"})", "template without a root"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(TemplateIO::LoadTemplate(c.json, &error), nullptr) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

TEST_F(TemplateTest, UnknownTypesFieldsAndReferencesAreReportedAndSkipped) {
    const char* doc = R"({"format": "gamehost.template/1", "root": {"name": "r",
        "components": [{"type": "NoSuchType"}, {"type": "Panel", "fields": {"nope": 1, "count": 2,
            "target": {"ref": "missing/child"}, "recorder": {"ref": "", "component": "NoSuchType"}}}]}})";
    SceneObject* t = TemplateIO::LoadTemplate(doc);
    ASSERT_NE(t, nullptr);
    auto* p = t->GetComponent<Panel>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 2);
    EXPECT_FALSE(p->target);
    EXPECT_TRUE(log.ContainsSubstring("unknown component type 'NoSuchType'"));
    EXPECT_TRUE(log.ContainsSubstring("unknown field 'nope'"));
    EXPECT_TRUE(log.ContainsSubstring("reference 'missing/child' not found"));
}

TEST_F(TemplateTest, EnumFieldsTakeNamesAndRectsFourNumbers) {
    struct Case {
        const char* mode;
        Panel::Mode expected;
        bool warns;
    } cases[] = {
        {R"("Blink")", Panel::Mode::Blink, false},
        {"1", Panel::Mode::On, false},
        {R"("blink")", Panel::Mode::Off, true},  // names are exact
    };
    for (const Case& c : cases) {
        log.Clear();
        std::string doc = std::string(R"({"format": "gamehost.template/1", "root": {"name": "r",
            "components": [{"type": "Panel", "fields": {"mode": )") +
                          c.mode + R"(, "area": [1, 2, 30, 40]}}]}})";
        SceneObject* t = TemplateIO::LoadTemplate(doc);
        ASSERT_NE(t, nullptr);
        auto* p = t->GetComponent<Panel>();
        EXPECT_EQ(p->mode, c.expected) << c.mode;
        EXPECT_EQ(p->area, Rect(1, 2, 30, 40));
        EXPECT_EQ(log.ContainsSubstring("no value 'blink' in enum 'Mode' of field 'mode' of 'Panel'"),
                  c.warns);
        // Saved as its number, as stored templates have it.
        EXPECT_EQ(TemplateIO::Save(t)["root"]["components"][0]["fields"]["mode"],
                  static_cast<int>(c.expected));
    }
}

TEST_F(TemplateTest, SaveRoundTripsThroughLoad) {
    SceneObject* t = TemplateIO::LoadTemplate(kTemplate);
    nlohmann::json dumped = TemplateIO::Save(t);
    SceneObject* again = TemplateIO::LoadTemplate(dumped.dump());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TemplateIO::Save(again), dumped);
    EXPECT_EQ(again->GetComponent<Panel>()->target.Get(),
              again->transform()->Find("Body/Label")->gameObject());
}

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
