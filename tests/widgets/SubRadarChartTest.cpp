/*
 * Pins down the geometry, colours and mesh of a five-value radar polygon. SetRadarVertext places
 * each corner on the line from the centre to the matching background corner, with the value as the
 * factor, and colours it by its height; mesh() then turns corners and colours into triangles. Two
 * corner orders are in play: values, colours and mesh vertices run bottom-left, bottom-right,
 * right, apex, left, while vertPos runs bottom-left, bottom middle, apex, left, bottom-right,
 * right. Every expected table has to follow the order of the array it is compared with.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/scene/TemplateIO.h"
#include "widgets/SubRadarChart.h"

namespace gh {
namespace {

// The value polygon on a rectangle (-50, -50, 100, 100) for a pentagon of side 100: centre (0, 18.819092),
// circumradius 85.06507; gradient from black at the bottom to white at the apex height.
class SubRadarChartTest : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        const char* kTemplate = R"({"format": "gamehost.template/1", "root": {"name": "Values",
            "rect": {"sizeDelta": [100, 100]}, "components": [{"type": "SubRadarChart",
            "fields": {"bottomColor": [0, 0, 0, 1], "topColor": [1, 1, 1, 1]}}]}})";
        SceneObject* asset = TemplateIO::LoadTemplate(kTemplate);
        sub = SceneObject::Instantiate(asset, ui->root())->GetComponent<SubRadarChart>();
    }
    SubRadarChart* sub = nullptr;
};

// With side 100 the centre lies 100 / (2 tan 36°) = 68.819 above the bottom edge, so its y is -50
// + 68.819 = 18.819. The apex is one circumradius higher: 18.819 + 85.065 = 103.884.
const Vector2 kCentre{0, 18.819092f};
// The background's corners: bottom-left, apex, left, bottom-right, right.
const Vector2 kBottomLeft{-50, -50}, kApex{0, 103.88418f}, kLeft{-80.901695f, 45.105652f},
    kBottomRight{50, -50}, kRight{80.901695f, 45.105652f};

TEST_F(SubRadarChartTest, ValuesPullTheCornersBetweenCentreAndBackground) {
    struct Case {
        const char* what;
        std::vector<float> values;  // bottom-left, bottom-right, right, apex, left
        Vector2 bottomLeft, apex, left, bottomRight, right;
    };
    // Does not clamp t, since values outside 0 to 1 extrapolate: 2 puts the bottom-left corner at
    // (-100, -118.82) and -1 puts the bottom-right one at (-50, 87.64).
    auto between = [](Vector2 a, Vector2 b, float t) { return a + (b - a) * t; };
    const Case cases[] = {
        {"all 1: the background's corners", {1, 1, 1, 1, 1}, kBottomLeft, kApex, kLeft, kBottomRight, kRight},
        {"all 0: the centre", {0, 0, 0, 0, 0}, kCentre, kCentre, kCentre, kCentre, kCentre},
        {"halves",
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
         between(kCentre, kBottomLeft, 0.5f),
         between(kCentre, kApex, 0.5f),
         between(kCentre, kLeft, 0.5f),
         between(kCentre, kBottomRight, 0.5f),
         between(kCentre, kRight, 0.5f)},
        {"2 goes beyond, -1 through the centre",
         {2, -1, 0, 1, 0},
         between(kCentre, kBottomLeft, 2),
         kApex,
         kCentre,
         between(kCentre, kBottomRight, -1),
         kCentre},
    };
    for (const Case& c : cases) {
        sub->SetRadarVertext(c.values, 100);
        const auto& p = sub->vertPos();
        // Rearranges the case's fields into vertPos order. Index 1 is the middle of the bottom
        // edge, which stays at (0, -50) whatever the values are; index 6 is the centre.
        const Vector2 want[7] = {c.bottomLeft, {0, -50}, c.apex, c.left, c.bottomRight, c.right, kCentre};
        for (int i = 0; i < 7; ++i) {
            EXPECT_NEAR(p[static_cast<size_t>(i)].x, want[i].x, 1e-3f) << c.what << " point " << i;
            EXPECT_NEAR(p[static_cast<size_t>(i)].y, want[i].y, 1e-3f) << c.what << " point " << i;
        }
    }
}

TEST_F(SubRadarChartTest, ColoursFollowTheHeightClamped) {
    struct Case {
        std::vector<float> values;
        float t[6];  // bottom-left, bottom-right, right, apex, left, centre
    };
    // The centre's height as a share of the gradient: (18.819 + 50) / (103.884 + 50) = 0.4472. The
    // left and right corners come to (45.106 + 50) / 153.884 = 0.618 the same way.
    const float centre = 0.44721362f;
    // In the last row the bottom-left corner at -2 rises to y = 156.5, above the apex, so its
    // parameter is held at 1; the bottom-right one at 3 sinks to y = -187.6 and is held at 0.
    const Case cases[] = {
        {{1, 1, 1, 1, 1},
         {0, 0, (0.30901697f + 0.809017f) / 1.809017f, 1, (0.30901697f + 0.809017f) / 1.809017f, centre}},
        // All 0: every corner at the centre's height, the polygon one colour.
        {{0, 0, 0, 0, 0}, {centre, centre, centre, centre, centre, centre}},
        // Below 0 and above 1 the parameter is clamped.
        {{-2, 3, 0, 2, 0}, {1, 0, centre, 1, centre, centre}},
    };
    for (const Case& c : cases) {
        sub->SetRadarVertext(c.values, 100);
        for (int i = 0; i < 6; ++i) {
            const Color got = sub->vertColor()[static_cast<size_t>(i)];
            EXPECT_NEAR(got.r, c.t[i], 1e-6f) << "colour " << i;
            EXPECT_NEAR(got.g, c.t[i], 1e-6f) << "colour " << i;
            EXPECT_EQ(got.a, 1) << "colour " << i;
        }
    }
    sub->SetRadarVertext({0, 0, 0, 0, 0}, 100);
    const MeshData& m = sub->mesh();
    for (int i = 1; i < 6; ++i) EXPECT_EQ(m.colors[i], m.colors[0]) << "one colour at all 0";
    EXPECT_EQ(m.colors[0], Color32(114, 114, 114, 255)) << "0.44721362 x 255 = 114.04";
}

TEST_F(SubRadarChartTest, MeshIsAFanAroundTheCentre) {
    EXPECT_EQ(sub->mesh().vertexCount(), 6);
    for (const Vector3& v : sub->mesh().vertices)
        EXPECT_EQ(v, Vector3()) << "nothing shows before the values";
    EXPECT_EQ(sub->mesh().colors[0], Color32(0, 0, 0, 0));

    sub->SetRadarVertext({1, 1, 1, 1, 1}, 100);
    sub->SetVerticesDirty();
    // Cleared after the dirty call, so the single line expected below comes from the rebuild that
    // mesh() runs.
    log.Clear();
    const MeshData& m = sub->mesh();
    ASSERT_EQ(m.vertexCount(), 6);
    // Bottom-left, bottom-right, right, apex, left, centre.
    const Vector2 want[6] = {kBottomLeft, kBottomRight, kRight, kApex, kLeft, kCentre};
    const Vector2 uvs[6] = {{0, 0}, {1, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}, {0, 0.5f}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(m.vertices[i].x, want[i].x, 1e-3f) << i;
        EXPECT_NEAR(m.vertices[i].y, want[i].y, 1e-3f) << i;
        EXPECT_EQ(m.uv[i], uvs[i]) << i;
    }
    // Five triangles that all contain vertex 5, the centre; the last one, 5 4 0, closes the ring.
    EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 5, 5, 1, 2, 5, 2, 3, 5, 3, 4, 5, 4, 0}));
    EXPECT_EQ(m.colors[3], Color32(255, 255, 255, 255)) << "the apex in the top colour";
    EXPECT_EQ(log.Formatted(), (std::vector<std::string>{"[I] 重绘制子雷达图"}));

    sub->shadeType = ShadeType::Hexagon;
    sub->SetVerticesDirty();
    log.Clear();
    EXPECT_EQ(sub->mesh().vertexCount(), 0);
    EXPECT_TRUE(log.Lines().empty()) << "other shapes add nothing and raise nothing";
}

TEST_F(SubRadarChartTest, OtherCountsThanFiveFailAndChangeNothing) {
    // A valid polygon comes first so that the failing calls have something to spoil: the apex,
    // index 2 of vertPos, must keep its height after each throw.
    sub->SetRadarVertext({1, 1, 1, 1, 1}, 100);
    for (const std::vector<float>& values :
         {std::vector<float>{}, std::vector<float>{1, 1, 1, 1}, std::vector<float>{0, 0, 0, 0, 0, 0}}) {
        EXPECT_THROW(sub->SetRadarVertext(values, 100), std::invalid_argument) << values.size();
        EXPECT_NEAR(sub->vertPos()[2].y, kApex.y, 1e-3f) << "unchanged";
    }
}

}  // namespace
}  // namespace gh
