/*
 * Checks the scene component that answers terrain heights and shows or hides listed walls and
 * feet, first from C++ and then from a Lua script. Each test builds a fresh stage from a template
 * and works on the instance. Heights fall back to zero without a terrain, while a bad list index
 * or a destroyed entry raises an exception, which scripts receive as a Lua error.
 */
#include "scene/SceneData.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "bind/LuaFileLoader.h"
#include "bind/LuaState.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"
#include "scene/SceneRegistration.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

// A scene template with three walls, one foot and, optionally, a terrain 3 units high at its far side.
class SceneDataTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        RegisterSceneComponents();
    }
    SceneData* MakeScene(bool withTerrain) {
        // The Ground object is in the template either way. Only the reference to it is left out,
        // so the bare case tests an unset field and not a missing object.
        const std::string terrain =
            withTerrain ? R"(, "Terrain": {"ref": "Ground", "component": "Terrain"})" : "";
        SceneObject* t = TemplateIO::LoadTemplate(
            R"({"format": "gamehost.template/1", "root": {"name": "Stage",
              "components": [{"type": "SceneData", "fields": {
                "wall": [{"ref": "Walls/W0"}, {"ref": "Walls/W1"}, {"ref": "Walls/W2"}],
                "foot": [{"ref": "Foot0"}])" +
            terrain + R"(}}],
              "children": [{"name": "Walls", "children": [{"name": "W0"}, {"name": "W1"}, {"name": "W2"}]},
                           {"name": "Foot0", "active": false},
                           {"name": "Ground", "transform": {"position": [0, 1, 0]},
                            "components": [{"type": "Terrain"}]}]}})");
        EXPECT_NE(t, nullptr);
        if (withTerrain) {
            // A grid of 2 by 2 samples covers 10 by 10 units with a full height of 3. Raising the
            // two samples of the far row gives a ramp from 0 at z = 0 to 3 at z = 10. The data is
            // set on the template, before the instance is made from it.
            auto* data = new TerrainData(2, {10, 3, 10});
            data->SetHeight(0, 1, 1);
            data->SetHeight(1, 1, 1);
            t->transform()->Find("Ground")->gameObject()->GetComponent<Terrain>()->terrainData = data;
        }
        return SceneObject::Instantiate(t)->GetComponent<SceneData>();
    }
};

TEST_F(SceneDataTest, HeightIsTheTerrainsAboveItsBaseOrZero) {
    SceneData* bare = MakeScene(false);
    for (Vector2 p : {Vector2(0, 0), Vector2(5, 10), Vector2(-100, 3)})
        EXPECT_EQ(bare->GetHeight(p.x, p.y), 0);
    SceneData* hill = MakeScene(true);
    // Ground stands at y = 1, yet the answer is 3 and not 4, because heights count from the
    // terrain's base. Halfway up the ramp, at z = 5, it is 1.5.
    EXPECT_FLOAT_EQ(hill->GetHeight(5, 10), 3);
    EXPECT_FLOAT_EQ(hill->GetHeight(5, 5), 1.5f);
    EXPECT_FLOAT_EQ(hill->GetHeight(0, 0), 0);
    Object::DestroyImmediate(hill->Terrain->gameObject());
    EXPECT_EQ(hill->GetHeight(5, 10), 0) << "a destroyed terrain counts as none";
}

TEST_F(SceneDataTest, WallAndFootShowAndHideTheirEntries) {
    SceneData* sd = MakeScene(false);
    SceneObject* third = sd->wall[2]->gameObject();
    sd->Wall(2, false);
    EXPECT_FALSE(third->activeSelf());
    EXPECT_TRUE(sd->wall[1]->gameObject()->activeSelf());
    sd->Wall(2, true);
    EXPECT_TRUE(third->activeSelf());
    // Foot0 is authored inactive, so being active now can only come from this call.
    sd->Foot(0, true);
    EXPECT_TRUE(sd->foot[0]->gameObject()->activeInHierarchy());

    EXPECT_THROW(sd->Wall(3, true), std::out_of_range);
    EXPECT_THROW(sd->Foot(-1, true), std::out_of_range);
    // The destroyed wall keeps its slot: index 0 is still in range, so the error is a different
    // one from that for a bad index.
    Object::DestroyImmediate(sd->wall[0]->gameObject());
    EXPECT_THROW(sd->Wall(0, true), std::runtime_error);
}

TEST_F(SceneDataTest, ScriptsSeeTheListsAndGetAnErrorOutsideThem) {
    SceneData* sd = MakeScene(true);
    LuaFileLoader loader;
    LuaState lua;
    PublishScene(lua);
    // Instances carry the "(Clone)" suffix, hence the name searched for. Scripts count the lists
    // from 0 like C++, so index 1 is already outside the single foot. The match drops whatever Lua
    // puts in front of the message.
    std::vector<LuaValue> out = lua.DoString(R"lua(
        local sd = SceneObject.Find("Stage(Clone)"):GetComponent(SceneData)
        sd:Wall(1, false)
        local hidden = tostring(sd.wall[1].gameObject.activeSelf)
        local ok, err = pcall(sd.Foot, sd, 1, true)
        return sd.wall.Length .. " " .. sd.foot.Length .. " " .. hidden .. " " .. string.format("%.1f", sd:GetHeight(5, 10))
            .. " " .. tostring(ok) .. " " .. tostring(err):match("SceneData.Foot: .*"))lua");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].AsString(), "3 1 false 3.0 false SceneData.Foot: index 1 is outside the list of 1");
    EXPECT_FALSE(sd->wall[1]->gameObject()->activeSelf());
}

}  // namespace
}  // namespace gh
