#pragma once
#include <array>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "widgets/ShadeType.h"
#include "widgets/VertPosition.h"

namespace gh {

// The background of a five-axis radar chart: a regular pentagon of side `edges` standing on its
// bottom side, with its bottom-left corner at the bottom-left corner of the graphic's rectangle. With
// five or more corner labels in `vertText`, the first five are moved onto the corners (bottom-left,
// apex, left, bottom-right, right) at every mesh rebuild. The values and the value polygon live in
// `vertPosList`; scripts set them through GameUtils.SetRadar.
class RadarChart : public Graphic {
    GH_OBJECT(RadarChart, Graphic)
public:
    template <class B>
    static void Reflect(B& t) {
        t.Field("edges", &RadarChart::edges)
            .Field("shadeType", &RadarChart::shadeType)
            .Field("vertText", &RadarChart::vertText)
            .Field("vertPosList", &RadarChart::vertPosList);
    }

    float edges = 100;
    ShadeType shadeType = ShadeType::Pentagon;
    std::vector<Ref<Text>> vertText;
    VertPosition vertPosList;

    // Stores the five values and redraws the value polygon.
    void SetRadarData(float p1, float p2, float p3, float p4, float p5);
    // Redraws the value polygon with the values last stored.
    void RebuildSubRadar();

protected:
    // Hexagon throws std::logic_error ("not implemented") and leaves the mesh empty; other values
    // than the two shapes draw nothing.
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void DrawPentagon(VertexHelper& vh);
    // The corners of the last drawn pentagon: bottom-left, bottom-middle, apex, left, bottom-right, right.
    std::array<Vector2, 6> vertPos{};
};

}  // namespace gh
