/*
 * Samples ground height by turning a world position into fractions of the terrain's size: 50 along
 * a 200-wide field is 0.25.
 */
#include "engine/render/Terrain.h"

#include "engine/scene/Transform.h"

namespace gh {

float Terrain::SampleHeight(Vector3 world) const {
    const TerrainData* data = terrainData.Get();
    if (!data) return 0;
    Vector3 local = world - transform()->position();
    Vector3 size = data->size();
    return data->GetInterpolatedHeight(local.x / size.x, local.z / size.z);
}

}  // namespace gh
