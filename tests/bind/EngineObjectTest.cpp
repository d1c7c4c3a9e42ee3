// Engine objects in Lua: one userdata per live object, shared equality, destroyed objects.
#include "BindFixture.h"
#include "engine/device/Application.h"
#include "engine/loop/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

namespace gh::test {

namespace {

// Checks how engine objects look from Lua: which userdata stands for an object, how it compares,
// and what a script gets once the object is destroyed. The fixture publishes a small component,
// creates one scene object carrying it, and exposes both through global functions returning raw
// pointers. The tests run chunks and compare the returned values by position. The lifetime tests
// keep userdata in Lua globals, destroy the object from the host or the script, and step frames to
// see when access starts to fail.
class Marker : public Behaviour {
    GH_OBJECT(Marker, Behaviour)
public:
    int hits = 0;
    void Hit() { ++hits; }
};

class EngineObjectTest : public BindTest {
protected:
    void SetUp() override {
        BindTest::SetUp();
        ComponentRegistry::Register<Marker>();
        lua->Class<Marker>("Marker").Method("Hit", &Marker::Hit).ReadOnly("hits", &Marker::hits);
        go = SceneObject::Create("Hero");
        marker = go->AddComponent<Marker>();
        // The lambda reads the field at each call, so after a destroy it still returns the old
        // pointer. The destroyed-object test relies on this to see a dead object reach the script
        // as nil.
        lua->Function("Hero", [this]() -> SceneObject* { return go; });
        lua->Function("HeroMarker", [this]() -> Marker* { return marker; });
    }
    SceneObject* go = nullptr;
    Marker* marker = nullptr;
};

TEST_F(EngineObjectTest, OneUserdataPerObject) {
    // Table keys are matched by raw identity and do not consult __eq, so keyed[b] finds the entry
    // only if both lookups gave the very same userdata.
    auto r = Run(R"(
        local a, b = Hero(), SceneObject.Find("Hero")
        local keyed = {[a] = "found"}
        return rawequal(a, b), keyed[b], a == b, tostring(a), tostring(HeroMarker()), HeroMarker().gameObject == a)");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_EQ(r[1].AsString(), "found");
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_EQ(r[3].AsString(), "Hero (SceneObject)");
    EXPECT_EQ(r[4].AsString(), "Hero (Marker)");
    EXPECT_TRUE(r[5].AsBool());
}

TEST_F(EngineObjectTest, UserdataOfDifferentClassesOverOneObjectAreEqual) {
    lua_State* L = lua->L();
    // The push leaves the userdata on the Lua stack and lua_setglobal pops it, so the two calls
    // must stay together.
    lua->PushObjectAs(marker, "Behaviour");
    lua_setglobal(L, "asBehaviour");
    // The extra parentheses around pcall cut its results to the success flag; otherwise the error
    // text would follow and the chunk would return five values.
    auto r = Run(R"(
        local m = HeroMarker()
        return rawequal(m, asBehaviour), m == asBehaviour, asBehaviour.enabled, (pcall(function() return asBehaviour.hits end)))");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_FALSE(r[3].AsBool());  // the Behaviour view has no Marker members
    // The most derived published class is chosen when pushing normally.
    EXPECT_EQ(Run("return tostring(getmetatable(HeroMarker()))")[0].AsString(), "Marker");
}

TEST_F(EngineObjectTest, ComponentsByPublishedClass) {
    auto r = Run(R"(
        local g = Hero()
        local m = g:GetComponent(Marker)
        m:Hit()
        local byName = g:GetComponent("Marker")
        local t = g:GetComponent(Transform)
        local added = SceneObject.New("Other"):AddComponent(Marker)
        return rawequal(m, byName), rawequal(t, g.transform), m.hits, added.gameObject.name,
               g:GetComponents(Component).Length, g:GetComponent(RectTransform))");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_EQ(r[2].AsNumber(), 1);
    EXPECT_EQ(r[3].AsString(), "Other");
    // The two are the Marker added in SetUp and the object's own Transform.
    EXPECT_EQ(r[4].AsNumber(), 2);
    EXPECT_TRUE(r[5].IsNil());
}

TEST_F(EngineObjectTest, DestroyedObjectsArriveAsNil) {
    // The userdata must be taken while the objects live, since Hero() gives nil afterwards.
    Run("held = Hero(); heldMarker = HeroMarker()");
    Object::DestroyImmediate(go);
    auto r = Run("return Hero(), SceneObject.Find('Hero'), IsAlive == nil, tostring(held), held == nil");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_TRUE(r[0].IsNil());
    EXPECT_TRUE(r[1].IsNil());
    EXPECT_EQ(r[3].AsString(), "null");
    EXPECT_FALSE(r[4].AsBool());  // Lua 5.1 never asks __eq about nil: hence IsAlive
    lua->Start();
    auto alive =
        Run("return IsAlive(held), IsNull(held), IsAlive(heldMarker), IsAlive(SceneObject.New('x')), "
            "IsAlive(nil)");
    ASSERT_EQ(alive.size(), 5u);
    EXPECT_FALSE(alive[0].AsBool());
    EXPECT_TRUE(alive[1].AsBool());
    EXPECT_FALSE(alive[2].AsBool());
    EXPECT_TRUE(alive[3].AsBool());
    EXPECT_FALSE(alive[4].AsBool());
    // The engine has freed the memory by now; the userdata only hold weak handles.
    Frames(1);
    for (const char* access :
         {"return held.name", "held:SetActive(false)", "held.name = 'x'", "heldMarker:Hit()",
          "return heldMarker.hits", "return held.transform.position"}) {
        // Each access runs as its own chunk, because the first error would end a shared one and
        // hide the rest.
        std::string e = Fails(access);
        EXPECT_NE(e.find("destroyed"), std::string::npos) << access << " -> " << e;
    }
    // Passing a dead object where an object goes passes none.
    EXPECT_TRUE(Run("return Object.Instantiate(held)")[0].IsNil());
}

TEST_F(EngineObjectTest, DeferredDestroyTakesEffectAtTheEndOfTheFrame) {
    // Unlike DestroyImmediate, Destroy leaves the object usable until the frame ends, so the same
    // read works before the frame step and fails after it.
    Run("held = Hero(); SceneObject.Destroy(held)");           // statics of Object are inherited
    EXPECT_EQ(Run("return held.name")[0].AsString(), "Hero");  // still alive in this frame
    Frames(1);
    EXPECT_NE(Fails("return held.name").find("destroyed"), std::string::npos);
}

TEST_F(EngineObjectTest, SceneObjectAndTransformMembers) {
    auto r = Run(R"(
        local parent = SceneObject.New("Parent")
        local child = SceneObject.New("Child")
        child.transform:SetParent(parent.transform)
        child.transform.localPosition = Vector3(1, 2, 3)
        parent.transform.position = Vector3(10, 0, 0)
        parent:SetActive(false)
        local copy = Object.Instantiate(parent)
        return child.transform.position.x, parent.transform.childCount, parent.transform:Find("Child") == child.transform,
               child.activeInHierarchy, child.activeSelf, copy.name, copy.transform:GetChild(0).name,
               child.transform:GetSiblingIndex())");
    ASSERT_EQ(r.size(), 8u);
    // The child's local x is set to 1 before the parent moves to x = 10, so the world position
    // must follow the parent's later move: 10 + 1 = 11.
    EXPECT_EQ(r[0].AsNumber(), 11);
    EXPECT_EQ(r[1].AsNumber(), 1);
    EXPECT_TRUE(r[2].AsBool());
    // Deactivating the parent turns the child off in the hierarchy but leaves the child's own flag
    // set.
    EXPECT_FALSE(r[3].AsBool());
    EXPECT_TRUE(r[4].AsBool());
    EXPECT_EQ(r[5].AsString(), "Parent(Clone)");
    EXPECT_EQ(r[6].AsString(), "Child");
    EXPECT_EQ(r[7].AsNumber(), 0);
}

TEST_F(EngineObjectTest, StaticEngineClasses) {
    Time::SetTimeScale(0.5f);
    // Two frames of 0.1 s at a scale of 0.5 give a scaled delta of 0.05 and leave the unscaled one
    // at 0.1.
    Frames(2, 0.1);
    auto r =
        Run("return Time.deltaTime, Time.unscaledDeltaTime, Time.frameCount, Screen.width > 0, "
            "Application.version");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_FLOAT_EQ(static_cast<float>(r[0].AsNumber()), 0.05f);
    EXPECT_FLOAT_EQ(static_cast<float>(r[1].AsNumber()), 0.1f);
    EXPECT_EQ(r[2].AsNumber(), 2);
    EXPECT_TRUE(r[3].AsBool());
    Run("Log.Warning('careful'); Time.timeScale = 2; Application.Quit()");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "careful"));
    EXPECT_EQ(Time::timeScale(), 2.0f);
    EXPECT_TRUE(Application::IsQuitRequested());
}

}  // namespace

}  // namespace gh::test
