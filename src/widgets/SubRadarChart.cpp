#include "widgets/SubRadarChart.h"

#include <stdexcept>
#include <string>

#include "engine/log/Log.h"
#include "engine/ui/VertexHelper.h"
#include "widgets/detail/RadarGeometry.h"

namespace gh {

void SubRadarChart::SetRadarVertext(const std::vector<float>& vertArray, float edges) {
    using namespace detail::radar;
    if (vertArray.size() != 5)
        throw std::invalid_argument("SubRadarChart.SetRadarVertext: 5 values expected, got " +
                                    std::to_string(vertArray.size()));
    const float a1 = vertArray[0], a2 = vertArray[1], a3 = vertArray[2], a4 = vertArray[3], a5 = vertArray[4];
    const Rect r = GetPixelAdjustedRect();
    const float x = r.x, y = r.y, e = edges;
    const float h = e * 0.5f;
    const float R = h / kSin36Up;  // the circumradius
    const float cx = x + h;
    const float cy = y + R * kCos36;
    // Bottom corners move on the line from the centre to their background corner; apex, left and
    // right move out from the centre along (0, 1), (-sin 72°, cos 72°) and (sin 72°, cos 72°).
    m_vertPos[0] = {x + ((1 - a1) * e) * 0.5f, y + (((1 - a1) * kTan54) * e) * 0.5f};
    m_vertPos[1] = {x + h, y};
    m_vertPos[2] = {cx, y + R * (a4 + kCos36)};
    m_vertPos[3] = {cx + (R * a5) * -kSin72, cy + (R * kCos72Up) * a5};
    m_vertPos[4] = {x + h * (a2 + 1), y + (R * kCos36) * (1 - a2)};
    m_vertPos[5] = {cx + (R * a3) * kSin72, cy + (R * kCos72Up) * a3};
    m_vertPos[6] = {cx, y + h * kTan54};
    // Each corner's height above the bottom over the full pentagon height, clamped by Lerp.
    const float t[6] = {(1 - a1) * kCos36 / kOnePlusCos36,      (1 - a2) * kCos36 / kOnePlusCos36,
                        (a3 * kCos72 + kCos36) / kOnePlusCos36, (a4 + kCos36) / kOnePlusCos36,
                        (a5 * kCos72 + kCos36) / kOnePlusCos36, kCentreShade};
    for (size_t i = 0; i < 6; ++i) m_vertColor[i] = Color::Lerp(bottomColor, topColor, t[i]);
}

void SubRadarChart::OnPopulateMesh(VertexHelper& vh) {
    if (shadeType != ShadeType::Pentagon) return;
    DrawPentagon(vh);
    Log::Info("重绘制子雷达图");
}

void SubRadarChart::DrawPentagon(VertexHelper& vh) {
    vh.Clear();
    struct Corner {
        int point, color;
        Vector2 uv;
    };
    // Bottom-left, bottom-right, right, apex, left, centre.
    static constexpr Corner kCorners[6] = {{0, 0, {0, 0}},    {4, 1, {1, 0}},    {5, 2, {1, 0.5f}},
                                           {2, 3, {0.5f, 1}}, {3, 4, {0, 0.5f}}, {6, 5, {0, 0.5f}}};
    for (const Corner& k : kCorners)
        vh.AddVert(Vector3(m_vertPos[static_cast<size_t>(k.point)]),
                   Color32::From(m_vertColor[static_cast<size_t>(k.color)]), k.uv);
    // A fan around the centre.
    vh.AddTriangle(0, 1, 5);
    vh.AddTriangle(5, 1, 2);
    vh.AddTriangle(5, 2, 3);
    vh.AddTriangle(5, 3, 4);
    vh.AddTriangle(5, 4, 0);
}

}  // namespace gh
