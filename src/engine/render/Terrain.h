#pragma once
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "engine/render/TerrainData.h"
#include "engine/scene/Behaviour.h"

namespace gh {

// A terrain drawn from its height field, placed at its object's position (terrains are neither
// rotated nor scaled). Like a renderer it names its lightmap by index and scale-offset.
class Terrain : public Behaviour {
    GH_OBJECT(Terrain, Behaviour)
public:
    Ref<TerrainData> terrainData;
    int lightmapIndex = -1;
    Vector4 lightmapScaleOffset{1, 1, 0, 0};

    template <class B>
    static void Reflect(B& t) {
        // Scripts have no terrain-data class; the lightmap's scale and offset are the scene's baked
        // lighting, restored by it.
        t.Field("terrainData", &Terrain::terrainData, FieldAccess::TemplatesOnly)
            .Field("lightmapIndex", &Terrain::lightmapIndex)
            .Field("lightmapScaleOffset", &Terrain::lightmapScaleOffset, FieldAccess::TemplatesOnly);
    }

    // The height of the ground at the world position's x and z, above the terrain's own base (its
    // object's y); 0 without terrain data. Outside the field the nearest edge counts.
    float SampleHeight(Vector3 worldPosition) const;
};

}  // namespace gh
