#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace gh {

// Triangle geometry as plain arrays: what the UI toolkit's graphics build and what tests read back.
// Every per-vertex array has vertexCount() entries; `triangles` holds three indices per triangle.
struct MeshData {
    std::vector<Vector3> vertices;
    std::vector<Color32> colors;
    std::vector<Vector2> uv;
    std::vector<Vector2> uv1;
    std::vector<Vector3> normals;
    std::vector<int> triangles;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    void Clear() {
        vertices.clear();
        colors.clear();
        uv.clear();
        uv1.clear();
        normals.clear();
        triangles.clear();
    }
};

}  // namespace gh
