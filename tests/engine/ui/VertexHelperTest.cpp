/*
 * Checks that quads given to a VertexHelper come out as a flat triangle stream, and that such a
 * stream can be put back and read out unchanged.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/VertexHelper.h"

namespace gh {
namespace {

TEST(VertexHelperTest, TriangleStreamHasSixVerticesPerQuadAndRoundTrips) {
    VertexHelper vh;
    for (int k = 0; k < 3; ++k) {
        UIVertex q[4];
        // x is k * 10 + i and so names quad and corner: stream[7] is corner 1 of quad 1, x = 11.
        for (int i = 0; i < 4; ++i) q[i] = UIVertex::Make({static_cast<float>(k * 10 + i), 0, 0}, {}, {});
        vh.AddUIVertexQuad(q);
    }
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    ASSERT_EQ(stream.size(), 18u);
    // Quad k: triangles (0, 1, 2) and (2, 3, 0), quads in order.
    const float order[] = {0, 1, 2, 2, 3, 0};
    for (size_t i = 0; i < 18; ++i) EXPECT_EQ(stream[i].position.x, 10 * (i / 6) + order[i % 6]) << i;

    stream[7].position.y = 5;
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
    // The stream's vertices are not merged back: 18, not the 12 of the three quads.
    EXPECT_EQ(vh.currentVertCount(), 18);
    EXPECT_EQ(vh.currentIndexCount(), 18);
    std::vector<UIVertex> again;
    vh.GetUIVertexStream(again);
    ASSERT_EQ(again.size(), 18u);
    EXPECT_EQ(again[7].position.y, 5) << "set, then read back unchanged";

    // A stream cut short adds its vertices but only whole triangles.
    stream.resize(7);
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
    EXPECT_EQ(vh.currentVertCount(), 7);
    EXPECT_EQ(vh.currentIndexCount(), 6);
}

}  // namespace
}  // namespace gh
