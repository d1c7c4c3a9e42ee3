#pragma once
#include <array>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "widgets/ShadeType.h"

namespace gh {

// The value polygon of a radar chart: five corners pulled between the pentagon's centre (value 0) and
// its corners (value 1), filled as a fan around the centre with a vertical gradient from
// `bottomColor` at the pentagon's bottom to `topColor` at its apex height. Its points are computed by
// SetRadarVertext from its own rectangle's bottom-left corner; until then all are (0, 0) and
// transparent, so it shows nothing.
class SubRadarChart : public Graphic {
    GH_OBJECT(SubRadarChart, Graphic)
public:
    template <class B>
    static void Reflect(B& t) {
        t.Field("shadeType", &SubRadarChart::shadeType)
            .Field("bottomColor", &SubRadarChart::bottomColor)
            .Field("topColor", &SubRadarChart::topColor);
    }

    ShadeType shadeType = ShadeType::Pentagon;

    // Computes the points and colours from the five values (bottom-left, bottom-right, right, apex,
    // left) and the pentagon's side length; draws nothing by itself. Throws std::invalid_argument
    // unless exactly five values are given, changing nothing.
    void SetRadarVertext(const std::vector<float>& vertArray, float edges);

    // Bottom-left, bottom-middle, apex, left, bottom-right, right, centre.
    const std::array<Vector2, 7>& vertPos() const { return m_vertPos; }
    // Bottom-left, bottom-right, right, apex, left, centre.
    const std::array<Color, 6>& vertColor() const { return m_vertColor; }

protected:
    // Only the pentagon is drawn; logs "重绘制子雷达图" each time.
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void DrawPentagon(VertexHelper& vh);

    Color bottomColor = Color::clear();
    Color topColor = Color::clear();
    std::array<Vector2, 7> m_vertPos{};
    std::array<Color, 6> m_vertColor{Color::clear(), Color::clear(), Color::clear(),
                                     Color::clear(), Color::clear(), Color::clear()};
};

}  // namespace gh
