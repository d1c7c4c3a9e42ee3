/*
 * Passes five values to the RadarChart of a scene object and then rebuilds its sub radar; a dead
 * object or a missing chart throws before anything is changed.
 */
#include <stdexcept>

#include "engine/scene/SceneObject.h"
#include "util/GameUtils.h"
#include "widgets/RadarChart.h"

namespace gh {

void GameUtils::SetRadar(SceneObject* go, float p1, float p2, float p3, float p4, float p5) {
    if (!Object::IsLive(go)) throw std::invalid_argument("GameUtils.SetRadar: no scene object");
    RadarChart* chart = go->GetComponent<RadarChart>();
    if (!chart) throw std::invalid_argument("GameUtils.SetRadar: " + go->GetName() + " has no RadarChart");
    chart->vertPosList.SetSubRadarData(p1, p2, p3, p4, p5);
    chart->RebuildSubRadar();
}

}  // namespace gh
