/*
 * Builds the pentagon mesh of a radar chart and keeps its value polygon in step. A mesh rebuild
 * computes the corner points into vertPos, emits them as two quads and then places the labels from
 * the same points, so drawing has to precede labelling. The value polygon takes a separate path
 * through vertPosList, which receives the current side length on each rebuild.
 */
#include "widgets/RadarChart.h"

#include <stdexcept>
#include <string>

#include "engine/log/Log.h"
#include "engine/ui/VertexHelper.h"
#include "widgets/detail/RadarGeometry.h"

namespace gh {

void RadarChart::SetRadarData(float p1, float p2, float p3, float p4, float p5) {
    vertPosList.SetSubRadarData(p1, p2, p3, p4, p5);
    RebuildSubRadar();
}

void RadarChart::RebuildSubRadar() {
    // Passes edges as it is now; after a change of edges alone, this call brings the value polygon
    // to the new size.
    vertPosList.RebuildSubRadar(edges);
}

void RadarChart::OnPopulateMesh(VertexHelper& vh) {
    if (shadeType == ShadeType::Hexagon) throw std::logic_error("RadarChart: the hexagon is not implemented");
    if (shadeType != ShadeType::Pentagon) return;
    DrawPentagon(vh);
    if (vertText.size() < 5) return;
    // Labels: bottom-left, apex, left, bottom-right, right.
    static constexpr int kLabelCorner[5] = {0, 2, 3, 4, 5};
    // Index 1, the bottom-middle point, is no real corner and gets no label. Empty label slots are
    // skipped without shifting the others.
    for (int i = 0; i < 5; ++i)
        if (Text* label = vertText[static_cast<size_t>(i)].Get())
            if (RectTransform* rt = label->rectTransform()) rt->SetAnchoredPosition(vertPos[kLabelCorner[i]]);
}

void RadarChart::DrawPentagon(VertexHelper& vh) {
    using namespace detail::radar;
    const Color32 c = Color32::From(m_color);
    vh.Clear();
    const Rect r = GetPixelAdjustedRect();
    const float x = r.x, y = r.y, e = edges;
    Log::Info("初始位置：x: " + Log::FloatText(x) + "  y:" + Log::FloatText(y) +
              "  height:" + Log::FloatText(r.height) + "  width:" + Log::FloatText(r.width));
    // With x = y = 0 and a side of 100, the apex lies at about (50, 153.9), the left corner at
    // (-30.9, 95.1) and the right one at (130.9, 95.1), so the side corners reach beyond the
    // bottom side.
    vertPos = {Vector2{x, y},
               Vector2{x + e * 0.5f, y},
               Vector2{x + e * 0.5f, (y + e * kSin72) + e * kSin36},
               Vector2{x - e * kCos72, y + e * kSin72},
               Vector2{x + e, y},
               Vector2{x + e + e * kCos72, y + e * kSin72}};
    // Two quadrilaterals, the left and the right half of the pentagon.
    struct Corner {
        int point;
        Vector2 uv;
    };
    // Points 1 and 2 appear in both halves with equal uv values, so the texture runs on across the
    // middle seam.
    static constexpr Corner kCorners[8] = {{0, {0, 0}},    {1, {0.5f, 0}}, {2, {0.5f, 1}}, {3, {0, 0.5f}},
                                           {1, {0.5f, 0}}, {4, {1, 0}},    {5, {1, 0.5f}}, {2, {0.5f, 1}}};
    for (const Corner& k : kCorners) vh.AddVert(Vector3(vertPos[static_cast<size_t>(k.point)]), c, k.uv);
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
    vh.AddTriangle(4, 5, 6);
    vh.AddTriangle(6, 7, 4);
}

}  // namespace gh
