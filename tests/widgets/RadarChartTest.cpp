/*
 * Checks the mesh, label placement and value polygon of RadarChart, a pentagon standing on its
 * bottom edge. The chart builds its mesh when mesh() is asked for it after being marked dirty, and
 * that rebuild also moves the labels and logs the rectangle. Values travel a separate path: they
 * are stored in vertPosList and reach the SubRadarChart only through a rebuild of the value
 * polygon. Tests that change plain fields therefore have to request the matching rebuild
 * themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/scene/TemplateIO.h"
#include "engine/ui/Text.h"
#include "widgets/RadarChart.h"
#include "widgets/SubRadarChart.h"

namespace gh {
namespace {

// Allows 0.001 on x and y for rounding in the trigonometry, but wants z to be exactly zero. Mesh
// vertices and label positions both go through it.
void ExpectNear(Vector3 got, Vector2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_EQ(got.z, 0) << what;
}

// A chart of side 100 on a 100 x 100 rectangle centred on the canvas: its rectangle is (-50, -50, 100,
// 100); the value polygon shares it.
class RadarChartTest : public test::WidgetTest {
protected:
    // The base set-up comes first because it provides ui. The value polygon is linked here since
    // RebuildSubRadar throws without one.
    void SetUp() override {
        WidgetTest::SetUp();
        chart = ui->Rect("Chart", {100, 100})->AddComponent<RadarChart>();
        sub = ui->Rect("Values", {100, 100})->AddComponent<SubRadarChart>();
        chart->vertPosList.subRaderChart = sub;
    }
    // Five labels under the chart, anchored at its pivot.
    void AddLabels(int n) {
        for (int i = 0; i < n; ++i) {
            SceneObject* go =
                test::UIScene::Rect(("Label" + std::to_string(i)).c_str(), chart->transform(), {40, 20});
            chart->vertText.emplace_back(go->AddComponent<Text>());
        }
    }
    RadarChart* chart = nullptr;
    SubRadarChart* sub = nullptr;
};

TEST_F(RadarChartTest, BackgroundIsTwoQuadrilateralsOfThePentagon) {
    // Drops whatever the set-up logged, so the single line expected below comes from this first
    // rebuild.
    log.Clear();
    const MeshData& m = chart->mesh();
    // With side 100 and the bottom-left corner at (-50, -50), the apex is at -50 + 100 x (sin 72°
    // + sin 36°) = 103.884. The left corner is at x = -50 - 100 x cos 72° = -80.902 and y = -50 +
    // 100 x sin 72° = 45.106. p1 is the middle of the bottom edge, where the two halves meet.
    const Vector2 p0{-50, -50}, p1{0, -50}, p2{0, 103.88418f}, p3{-80.901695f, 45.105652f}, p4{50, -50},
        p5{80.901695f, 45.105652f};
    const Vector2 points[8] = {p0, p1, p2, p3, p1, p4, p5, p2};
    const Vector2 uvs[8] = {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 0.5f}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {0.5f, 1}};
    ASSERT_EQ(m.vertexCount(), 8);
    for (int i = 0; i < 8; ++i) {
        ExpectNear(m.vertices[i], points[i], "vertex " + std::to_string(i));
        EXPECT_EQ(m.uv[i], uvs[i]) << "uv " << i;
        EXPECT_EQ(m.colors[i], Color32(255, 255, 255, 255)) << "the graphic's colour";
    }
    // Each half is two triangles over its own four vertices. The second set repeats the pattern 4
    // higher, so p1 and p2 appear twice in the vertex list instead of being shared.
    EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    EXPECT_EQ(log.Formatted(),
              (std::vector<std::string>{"[I] 初始位置：x: -50  y:-50  height:100  width:100"}));

    // Changing the colour marks the mesh dirty, so the next mesh() rebuilds and logs again. Alpha
    // 0.5 is 127.5 of 255 and rounds up to 128.
    chart->SetColor({1, 0, 0, 0.5f});
    EXPECT_EQ(chart->mesh().colors[3], Color32(255, 0, 0, 128));
    EXPECT_EQ(log.Count(LogLevel::Info), 2) << "every rebuild logs the rectangle";
}

TEST_F(RadarChartTest, LabelsMoveOntoTheCornersOnlyWithFiveOrMore) {
    AddLabels(4);
    // (7, 7) is no corner of the pentagon, so a label still there was not moved.
    for (const Ref<Text>& t : chart->vertText) t->rectTransform()->SetAnchoredPosition({7, 7});
    chart->mesh();
    for (const Ref<Text>& t : chart->vertText)
        EXPECT_EQ(t->rectTransform()->anchoredPosition(), Vector2(7, 7)) << "four labels stay";

    // Makes six labels in all, one more than there are corners.
    AddLabels(2);
    chart->vertText[5]->rectTransform()->SetAnchoredPosition({7, 7});
    // vertText is a plain list and adding to it does not mark the chart; without this call mesh()
    // would have no reason to place the labels.
    chart->SetVerticesDirty();
    chart->mesh();
    // Bottom-left, apex, left, bottom-right, right; the sixth label is not touched.
    const Vector2 want[5] = {
        {-50, -50}, {0, 103.88418f}, {-80.901695f, 45.105652f}, {50, -50}, {80.901695f, 45.105652f}};
    for (int i = 0; i < 5; ++i)
        ExpectNear(chart->vertText[static_cast<size_t>(i)]->rectTransform()->anchoredPosition(), want[i],
                   "label " + std::to_string(i));
    EXPECT_EQ(chart->vertText[5]->rectTransform()->anchoredPosition(), Vector2(7, 7));
}

TEST_F(RadarChartTest, HexagonIsNotImplementedAndOtherShapesDrawNothing) {
    chart->shadeType = ShadeType::Hexagon;
    chart->SetVerticesDirty();
    log.Clear();
    EXPECT_EQ(chart->mesh().vertexCount(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring("not implemented"));

    // A value outside the named shapes must take a silent path, unlike Hexagon, which logs an
    // error.
    chart->shadeType = static_cast<ShadeType>(7);
    chart->SetVerticesDirty();
    log.Clear();
    EXPECT_EQ(chart->mesh().vertexCount(), 0);
    EXPECT_TRUE(log.Lines().empty()) << "no error and no rectangle line";
}

TEST_F(RadarChartTest, SetRadarDataRedrawsTheValuePolygonWithTheChartsSide) {
    chart->edges = 50;
    chart->SetRadarData(1, 1, 1, 1, 1);
    EXPECT_TRUE(sub->IsVerticesDirty());
    // Side 50 from the polygon's own corner (-50, -50): the apex lies 50 x (sin 72° + sin 36°) up.
    EXPECT_NEAR(sub->vertPos()[2].y, -50 + 50 * (0.95105654f + 0.58778524f), 1e-3f);
    // Writes the values into the holder only, so the polygon keeps its old corners until
    // RebuildSubRadar hands them over.
    chart->vertPosList.SetSubRadarData(0, 0, 0, 0, 0);
    EXPECT_NEAR(sub->vertPos()[2].y, -50 + 50 * (0.95105654f + 0.58778524f), 1e-3f) << "only stored";
    chart->RebuildSubRadar();
    // At value 0 a corner falls on the centre, which lies half the side times tan 54° above the
    // bottom edge: 25 x 1.3763819 = 34.41, giving y = -15.59.
    EXPECT_NEAR(sub->vertPos()[2].y, -50 + 25 * 1.3763819f, 1e-3f) << "all at the centre";

    chart->vertPosList.subRaderChart = nullptr;
    EXPECT_THROW(chart->RebuildSubRadar(), std::runtime_error);
}

TEST_F(RadarChartTest, TemplatesSupplyTheValueHolderAndLabels) {
    const char* kTemplate =
        R"({"format": "gamehost.template/1", "root": {"name": "Radar", "rect": {"sizeDelta": [100, 100]},
        "components": [{"type": "RadarChart", "fields": {"edges": 80, "shadeType": 0,
            "vertText": [{"ref": "L0", "component": "Text"}],
            "vertPosList": {"subRaderChart": {"ref": "Sub", "component": "SubRadarChart"},
                            "vert1": 1, "vert2": 1, "vert3": 1, "vert4": 1, "vert5": 1}}}],
        "children": [{"name": "Sub", "rect": {"sizeDelta": [100, 100]},
                      "components": [{"type": "SubRadarChart", "fields": {"topColor": [1, 1, 1, 1]}}]},
                     {"name": "L0", "rect": {}, "components": [{"type": "Text"}]}]}})";
    std::string error;
    SceneObject* asset = TemplateIO::LoadTemplate(kTemplate, &error);
    ASSERT_TRUE(asset) << error;
    // The template's references name objects inside it. Instantiating must redirect them to the
    // copied children, or the copy would draw into the template's own polygon.
    auto* copy = SceneObject::Instantiate(asset, ui->root())->GetComponent<RadarChart>();
    EXPECT_EQ(copy->edges, 80);
    ASSERT_EQ(copy->vertText.size(), 1u);
    EXPECT_EQ(copy->vertText[0]->gameObject()->transform()->parent(), copy->transform());
    auto* copySub = copy->transform()->Find("Sub")->gameObject()->GetComponent<SubRadarChart>();
    EXPECT_EQ(copy->vertPosList.subRaderChart.Get(), copySub) << "the copy's own value polygon";
    copy->RebuildSubRadar();
    EXPECT_NEAR(copySub->vertPos()[2].y, -50 + 80 * (0.95105654f + 0.58778524f), 1e-3f)
        << "values 1 from the template";
    // The two arrays are ordered differently: the apex is index 2 in vertPos() but index 3 in
    // vertColor().
    EXPECT_EQ(copySub->vertColor()[3], Color(1, 1, 1, 1)) << "the apex takes the top colour";
}

}  // namespace
}  // namespace gh
