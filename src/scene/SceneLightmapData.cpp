/*
 * SaveData and SetUp mirror each other through the stored fields: one reads textures, indices and
 * scale-offsets from the live scene, the other writes them back. The indices are positions in the
 * lightmap list, so lightmapCache has to keep its captured order.
 */
#include "scene/SceneLightmapData.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace gh {

void SceneLightmapData::SetUp() {
    lightmapData.clear();
    lightmapData.reserve(lightmapCache.size());
    for (const Ref<Texture2D>& color : lightmapCache) lightmapData.push_back({color, nullptr});
    LightmapSettings::SetLightmapsMode(lightmapsMode);
    LightmapSettings::SetLightmaps(lightmapData);
    if (gh::Terrain* t = terrain.Get()) {
        t->lightmapScaleOffset = terrainRendererInfo.lightmapOffsetScale;
        t->lightmapIndex = terrainRendererInfo.lightmapIndex;
    }
    for (const RendererInfo& info : m_RendererInfo) {
        Renderer* r = info.renderer.Get();
        if (!r) continue;
        r->lightmapIndex = info.lightmapIndex;
        r->lightmapScaleOffset = info.lightmapOffsetScale;
    }
}

void SceneLightmapData::SaveData() {
    lightmapCache.clear();
    for (const LightmapData& entry : LightmapSettings::lightmaps())
        lightmapCache.push_back(entry.lightmapColor);
    m_RendererInfo.clear();
    // An index of -1 means no lightmap; such renderers are not recorded, so SetUp leaves them
    // alone.
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>())
        if (r->lightmapIndex != -1) m_RendererInfo.push_back({r, r->lightmapIndex, r->lightmapScaleOffset});
    // Assigned even when none is found, which drops the terrain of an earlier capture; SetUp then
    // ignores terrainRendererInfo.
    terrain = gameObject()->GetComponentInChildren<gh::Terrain>();
    if (gh::Terrain* t = terrain.Get())
        terrainRendererInfo = {nullptr, t->lightmapIndex, t->lightmapScaleOffset};
    lightmapsMode = LightmapSettings::lightmapsMode();
    if (reflectionProbe && skybox) {
        reflectionProbe->mode = ReflectionProbe::ReflectionProbeMode::Custom;
        reflectionProbe->customBakedTexture = skybox.Get();
    }
}

}  // namespace gh
