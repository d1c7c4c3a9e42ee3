#pragma once
#include "engine/object/Ref.h"
#include "engine/render/Texture2D.h"

namespace gh {

// One entry of the scene's lightmap list: the baked colour lightmap and, for directional lightmaps,
// the direction texture paired with it.
struct LightmapData {
    Ref<Texture2D> lightmapColor;
    Ref<Texture2D> lightmapDir;
};

}  // namespace gh
