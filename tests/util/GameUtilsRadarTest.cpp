/*
 * Calls GameUtils.SetRadar from Lua on a small UI scene and checks the mesh that the value polygon
 * gets from it. The fixture builds the chart and its polygon, links the two, then starts a Lua
 * state with the classes published. A successful call leaves the polygon marked dirty, and the
 * frame run afterwards redraws it, so the mesh may be read only after that frame. The failing
 * calls check the message that reaches Lua and the exception thrown to a C++ caller.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Register.h"
#include "bind/LuaException.h"
#include "bind/LuaFileLoader.h"
#include "bind/LuaState.h"
#include "engine/ui/UITestScene.h"
#include "support/EngineFixture.h"
#include "util/GameUtils.h"
#include "widgets/RadarChart.h"
#include "widgets/SubRadarChart.h"
#include "widgets/WidgetsRegistration.h"

namespace gh {
namespace {

// "Canvas/Chart": a radar chart of side 100 on (-50, -50, 100, 100) with its value polygon "Canvas/Values"
// on the same rectangle.
class GameUtilsRadarTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterWidgetsComponents();
        ui.emplace();
        chart = ui->Rect("Chart", {100, 100})->AddComponent<RadarChart>();
        sub = ui->Rect("Values", {100, 100})->AddComponent<SubRadarChart>();
        chart->vertPosList.subRaderChart = sub;
        lua.emplace();
        PublishSystemClasses(*lua);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the Lua state goes before the scene, and both go before the
        // engine fixture shuts down.
        lua.reset();
        ui.reset();
        EngineTest::TearDown();
    }
    LuaFileLoader loader;
    std::optional<test::UIScene> ui;
    std::optional<LuaState> lua;
    RadarChart* chart = nullptr;
    SubRadarChart* sub = nullptr;
};

TEST_F(GameUtilsRadarTest, SetRadarFromLuaRedrawsTheValuePolygon) {
    lua->DoString(R"(GameUtils.SetRadar(SceneObject.Find("Canvas/Chart"), 1, 0, 0.5, 1, 0))");
    EXPECT_TRUE(sub->IsVerticesDirty()) << "marked for the engine's next rebuild";
    // Drops what was logged so far, so that the exact comparison below sees the lines of the frame
    // alone.
    log.Clear();
    Frames(1);
    EXPECT_EQ(log.Formatted(), (std::vector<std::string>{"[I] 初始位置：x: -50  y:-50  height:100  width:100",
                                                         "[I] 重绘制子雷达图"}));
    const MeshData& m = sub->mesh();
    ASSERT_EQ(m.vertexCount(), 6);
    // Bottom-left at its corner (1), bottom-right at the centre (0), right halfway (0.5), apex at its
    // corner (1), left at the centre (0).
    const Vector2 centre{0, 18.819092f};
    // A corner with value v lies at centre + v * (corner - centre): 0.5 gives x = 40.45 and y =
    // 18.82 + 13.14 = 31.96. The sixth vertex is the centre itself.
    const Vector2 want[6] = {
        {-50, -50},      centre, {0.5f * 80.901695f, centre.y + 0.5f * (45.105652f - centre.y)},
        {0, 103.88416f}, centre, centre};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(m.vertices[i].x, want[i].x, 1e-3f) << i;
        EXPECT_NEAR(m.vertices[i].y, want[i].y, 1e-3f) << i;
    }
    // Five triangles fan out from vertex 5, the centre, one for each side of the polygon.
    EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 5, 5, 1, 2, 5, 2, 3, 5, 3, 4, 5, 4, 0}));
}

TEST_F(GameUtilsRadarTest, SetRadarFailsWithoutAChart) {
    struct Case {
        const char* call;
        const char* message;
    };
    const Case cases[] = {
        {R"(GameUtils.SetRadar(nil, 1, 1, 1, 1, 1))", "GameUtils.SetRadar: no scene object"},
        {R"(GameUtils.SetRadar(SceneObject.Find("Canvas/Values"), 1, 1, 1, 1, 1))",
         "GameUtils.SetRadar: Values has no RadarChart"},
        {R"(GameUtils.SetRadar(SceneObject.Find("Canvas/Chart"), 1, 1, 1, 1))",
         "invalid arguments to method"},
    };
    for (const Case& c : cases) {
        try {
            lua->DoString(c.call);
            ADD_FAILURE() << c.call << " did not fail";
        } catch (const LuaException& e) {
            // Searches inside the text, so anything Lua adds around the message does no harm.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    chart->vertPosList.subRaderChart = nullptr;
    EXPECT_THROW(GameUtils::SetRadar(chart->gameObject(), 1, 1, 1, 1, 1), std::runtime_error)
        << "a chart without its value polygon";
}

}  // namespace
}  // namespace gh
