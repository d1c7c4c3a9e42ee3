#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Object.h"

namespace gh {

// A terrain's height field: `heightmapResolution` x `heightmapResolution` samples over `size`
// (width along x, height along y, length along z), each sample a fraction 0..1 of the height. Rows run
// along z, samples within a row along x: heights[z * resolution + x].
class TerrainData : public Object {
    GH_OBJECT(TerrainData, Object)
public:
    // A flat terrain (all heights 0) of resolution >= 2 and a size of positive width and length.
    TerrainData(int resolution, Vector3 size);

    int heightmapResolution() const { return m_resolution; }
    Vector3 size() const { return m_size; }
    // Sample (x, z), clamped into the field; the fraction 0..1.
    float GetHeight(int x, int z) const;
    // Sets sample (x, z) to `h` clamped into 0..1; samples outside the field are ignored.
    void SetHeight(int x, int z, float h);
    // The height in world units at fractions (u, v) of the width and length (clamped into 0..1),
    // interpolated bilinearly between the four samples around it.
    float GetInterpolatedHeight(float u, float v) const;

    // A terrain from its JSON file (docs/formats.md): {"resolution": n, "size": [w, h, l],
    // "heights": [n * n fractions, rows along z]}. Null (with `error`) when the numbers do not fit.
    static TerrainData* FromJson(std::string_view bytes, std::string name, std::string* error = nullptr);

private:
    int m_resolution;
    Vector3 m_size;
    std::vector<float> m_heights;
};

}  // namespace gh
