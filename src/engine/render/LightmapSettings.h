#pragma once
#include <vector>

#include "engine/render/LightmapData.h"

namespace gh {

// The scene's baked lighting: the lightmap list that renderers and terrains index (their
// lightmapIndex) and how the lightmaps are meant. Scenes and templates that carry baked lighting
// install their lists here when they load.
class LightmapSettings {
public:
    enum class LightmapsMode { NonDirectional = 0, CombinedDirectional = 1 };

    static const std::vector<LightmapData>& lightmaps() { return s_lightmaps; }
    static void SetLightmaps(std::vector<LightmapData> list) { s_lightmaps = std::move(list); }
    static LightmapsMode lightmapsMode() { return s_mode; }
    static void SetLightmapsMode(LightmapsMode m) { s_mode = m; }
    static void Reset() {
        s_lightmaps.clear();
        s_mode = LightmapsMode::NonDirectional;
    }

private:
    static inline std::vector<LightmapData> s_lightmaps;
    static inline LightmapsMode s_mode = LightmapsMode::NonDirectional;
};

}  // namespace gh
