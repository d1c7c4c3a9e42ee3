/*
 * Holds five chart values and passes them on to the polygon. Setting them changes only this
 * record; a rebuild must follow, which recomputes the points before marking the mesh dirty.
 */
#include "widgets/VertPosition.h"

#include <stdexcept>
#include <vector>

#include "widgets/SubRadarChart.h"

namespace gh {

void VertPosition::SetSubRadarData(float p1, float p2, float p3, float p4, float p5) {
    vert1 = p1;
    vert2 = p2;
    vert3 = p3;
    vert4 = p4;
    vert5 = p5;
}

void VertPosition::RebuildSubRadar(float edges) {
    SubRadarChart* sub = subRaderChart.Get();
    if (!sub) throw std::runtime_error("VertPosition.RebuildSubRadar: no SubRadarChart to rebuild");
    sub->SetRadarVertext({vert1, vert2, vert3, vert4, vert5}, edges);
    sub->SetVerticesDirty();
}

}  // namespace gh
