// Scene objects and components as scripts see them: a component class named by a published class or
// by its type name, and the script errors of a name or class that is no component.
#include "bind/BindFixture.h"
#include "bind/EnginePublishing.h"
#include "engine/scene/SceneObject.h"

namespace gh::test {

namespace {

class ScenePublishingTest : public BindTest {
protected:
    void SetUp() override {
        BindTest::SetUp();
        PublishEngineModules(*lua);
        lua->Class<Plain>("Plain").Static("Make", [] { return 1; });
        SceneObject::Create("Hero");
        Run("hero = SceneObject.Find('Hero'); t = hero.transform");
    }
    struct Plain {};
};

TEST_F(ScenePublishingTest, UnknownComponentClassesAreScriptErrorsNamingThem) {
    struct Case {
        const char* chunk;
        const char* message;
    };
    const Case cases[] = {
        {"hero:GetComponent('Transfrom')",
         "test:1: SceneObject.GetComponent: no component class named 'Transfrom'"},
        {"hero:GetComponents('Nope')", "test:1: SceneObject.GetComponents: no component class named 'Nope'"},
        {"hero:AddComponent('Nope')", "test:1: SceneObject.AddComponent: no component class named 'Nope'"},
        {"t:GetComponent('Nope')", "test:1: Component.GetComponent: no component class named 'Nope'"},
        // Published classes that are no components, as classes and by name.
        {"hero:GetComponent(Plain)", "test:1: SceneObject.GetComponent: Plain is not a component class"},
        {"hero:AddComponent('SceneObject')",
         "test:1: SceneObject.AddComponent: SceneObject is not a component class"},
        {"hero:GetComponentInChildren(Plain)",
         "test:1: SceneObject.GetComponentInChildren: Plain is not a component class"},
        {"hero:GetComponentsInChildren(Plain)",
         "test:1: SceneObject.GetComponentsInChildren: Plain is not a component class"},
        {"hero:GetComponentInParent(Plain)",
         "test:1: SceneObject.GetComponentInParent: Plain is not a component class"},
        {"t:GetComponent(SceneObject)",
         "test:1: Component.GetComponent: SceneObject is not a component class"},
    };
    for (const Case& c : cases) EXPECT_EQ(Fails(c.chunk), c.message) << c.chunk;
    // A component class the object lacks is still nil, by class and by name.
    auto r = Run(
        "return hero:GetComponent(Camera), hero:GetComponent('Camera'), hero:GetComponents(Camera).Length, "
        "hero:GetComponentInChildren(Camera), hero:GetComponentInParent('Camera')");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_TRUE(r[0].IsNil());
    EXPECT_TRUE(r[1].IsNil());
    EXPECT_EQ(r[2].AsNumber(), 0);
    EXPECT_TRUE(r[3].IsNil());
    EXPECT_TRUE(r[4].IsNil());
    EXPECT_TRUE(Run("return rawequal(hero:GetComponent('Transform'), t)")[0].AsBool());
}

}  // namespace

}  // namespace gh::test
