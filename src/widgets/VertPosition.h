#pragma once
#include <tuple>

#include "engine/object/Ref.h"
#include "engine/scene/FieldValue.h"

namespace gh {

class SubRadarChart;

// The five values of a radar chart and the value polygon they shape; a record stored inside the
// chart's serialised data (template form {"subRaderChart": ref, "vert1": 0.5, ... "vert5": 1}).
class VertPosition {
public:
    Ref<SubRadarChart> subRaderChart;

    // Stores the five values; nothing is redrawn.
    void SetSubRadarData(float p1, float p2, float p3, float p4, float p5);
    // Hands the values, in the order vert1 ... vert5, to the value polygon with the background's side
    // length and marks its mesh for a rebuild. Throws std::runtime_error when the polygon is missing.
    void RebuildSubRadar(float edges);

private:
    friend struct FieldTraits<VertPosition>;
    float vert1 = 0;
    float vert2 = 0;
    float vert3 = 0;
    float vert4 = 0;
    float vert5 = 0;
};

template <>
struct FieldTraits<VertPosition> : RecordTraits<VertPosition> {
    static auto Layout() {
        using V = VertPosition;
        return std::make_tuple(
            RecordField<V, Ref<SubRadarChart>>{"subRaderChart", &V::subRaderChart},
            RecordField<V, float>{"vert1", &V::vert1}, RecordField<V, float>{"vert2", &V::vert2},
            RecordField<V, float>{"vert3", &V::vert3}, RecordField<V, float>{"vert4", &V::vert4},
            RecordField<V, float>{"vert5", &V::vert5});
    }
};

}  // namespace gh
