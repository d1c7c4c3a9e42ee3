#pragma once
#include <vector>

#include "engine/render/MeshData.h"
#include "engine/ui/UIVertex.h"

namespace gh {

// The builder a graphic fills with its geometry and mesh effects then rewrite: vertices plus an index
// list of triangles. The triangle stream form (three vertices per triangle, six per quad) is how
// effects read and replace the whole geometry.
class VertexHelper {
public:
    void Clear() {
        m_verts.clear();
        m_indices.clear();
    }
    int currentVertCount() const { return static_cast<int>(m_verts.size()); }
    int currentIndexCount() const { return static_cast<int>(m_indices.size()); }

    void AddVert(Vector3 position, Color32 color, Vector2 uv0) {
        m_verts.push_back(UIVertex::Make(position, color, uv0));
    }
    void AddVert(const UIVertex& v) { m_verts.push_back(v); }
    void AddTriangle(int a, int b, int c) {
        m_indices.push_back(a);
        m_indices.push_back(b);
        m_indices.push_back(c);
    }
    // Four corners in order; triangles (0, 1, 2) and (2, 3, 0).
    void AddUIVertexQuad(const UIVertex quad[4]);
    // Replaces nothing: appends the triangles of a stream (three vertices each).
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
    // The geometry as a triangle stream.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;

    void PopulateUIVertex(UIVertex& v, int i) const { v = m_verts[static_cast<size_t>(i)]; }
    void SetUIVertex(const UIVertex& v, int i) { m_verts[static_cast<size_t>(i)] = v; }

    const std::vector<UIVertex>& vertices() const { return m_verts; }
    const std::vector<int>& indices() const { return m_indices; }

    void FillMesh(MeshData& mesh) const;

private:
    std::vector<UIVertex> m_verts;
    std::vector<int> m_indices;
};

}  // namespace gh
