#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/object/Object.h"

namespace gh {

// Triangle geometry shared by the renderers that draw it (a mesh asset). Every per-vertex array is
// empty or has vertexCount() entries; `triangles` holds three vertex indices per triangle. Vertex
// colours are kept as floats, so shaders' data (normals written as colours) keeps its sign and range.
class Mesh : public Object {
    GH_OBJECT(Mesh, Object)
public:
    Mesh() = default;

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<int> triangles;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    void SetColors(std::vector<Color> c) { colors = std::move(c); }

    // A cube of 24 vertices (four per face, each with its face's normal), edge length `size`,
    // centred on the origin: hard edges, as modelling tools export it.
    static Mesh* CreateCube(float size = 1, std::string name = "Cube");

    // A mesh from its JSON file (docs/formats.md): {"vertices": [[x, y, z], ...], "normals": ...,
    // "uv": ..., "colors": ..., "triangles": [...]}. Null (with `error`) for bad JSON, arrays of the
    // wrong length or triangle indices outside the vertices.
    static Mesh* FromJson(std::string_view bytes, std::string name, std::string* error = nullptr);
};

}  // namespace gh
