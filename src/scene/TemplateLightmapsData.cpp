/*
 * Adds a template's baked lightmaps to the global list and moves its renderers and terrains onto
 * them: the list's length before the additions becomes the offset for each stored index. The work
 * is done in Awake, and nothing happens without renderer records.
 */
#include "scene/TemplateLightmapsData.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/render/LightmapSettings.h"

namespace gh {

void TemplateLightmapsData::Awake() {
    if (m_RendererInfo.empty()) return;
    std::vector<LightmapData> list = LightmapSettings::lightmaps();
    // Taken before the appends, because it is also the position where this template's first
    // lightmap lands.
    const int n = static_cast<int>(list.size());
    list.reserve(list.size() + m_LightmapsColor.size());
    for (size_t i = 0; i < m_LightmapsColor.size(); ++i)
        list.push_back({m_LightmapsColor[i], i < _lightmaps.size() ? _lightmaps[i] : nullptr});
    // Colour lightmaps without a directional partner get none, said once per instance.
    if (_lightmaps.size() < m_LightmapsColor.size())
        Log::Warning("TemplateLightmapsData on '" + GetName() +
                     "': " + std::to_string(m_LightmapsColor.size()) + " colour lightmaps but " +
                     std::to_string(_lightmaps.size()) +
                     " directional ones; the rest get no directional lightmap");
    for (const RendererInfo& info : m_RendererInfo) {
        if (Renderer* r = info.renderer.Get()) {
            // With 3 lightmaps already in the list, a record's index 1 becomes 4, the second
            // appended entry.
            r->lightmapIndex = info.lightmapIndex + n;
            r->lightmapScaleOffset = info.lightmapOffsetScale;
        } else if (gh::Terrain* t = info.terrain.Get()) {
            t->lightmapIndex = info.lightmapIndex + n;
            t->lightmapScaleOffset = info.lightmapOffsetScale;
        }
    }
    LightmapSettings::SetLightmaps(std::move(list));
}

}  // namespace gh
