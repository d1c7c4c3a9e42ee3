/*
 * Collects vertices and triangle indices, then hands them out as a flat triangle stream or as mesh
 * arrays.
 */
#include "engine/ui/VertexHelper.h"

namespace gh {

void VertexHelper::AddUIVertexQuad(const UIVertex quad[4]) {
    int start = currentVertCount();
    for (int i = 0; i < 4; ++i) m_verts.push_back(quad[i]);
    // The two triangles share the diagonal from corner 0 to corner 2, so four vertices serve six
    // indices.
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
    int start = currentVertCount();
    m_verts.insert(m_verts.end(), stream.begin(), stream.end());
    // Stops at the last full triple: 7 vertices give two triangles, and the seventh is stored but
    // not indexed.
    for (int i = 0; i + 2 < static_cast<int>(stream.size()); i += 3)
        AddTriangle(start + i, start + i + 1, start + i + 2);
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(m_indices.size());
    // Expands shared vertices, so one quad yields six entries; indices out of range are skipped.
    for (int i : m_indices)
        if (i >= 0 && i < currentVertCount()) stream.push_back(m_verts[static_cast<size_t>(i)]);
}

void VertexHelper::FillMesh(MeshData& mesh) const {
    mesh.Clear();
    size_t n = m_verts.size();
    mesh.vertices.reserve(n);
    mesh.colors.reserve(n);
    mesh.uv.reserve(n);
    mesh.uv1.reserve(n);
    mesh.normals.reserve(n);
    for (const UIVertex& v : m_verts) {
        mesh.vertices.push_back(v.position);
        mesh.colors.push_back(v.color);
        mesh.uv.push_back(v.uv0);
        mesh.uv1.push_back(v.uv1);
        mesh.normals.push_back(v.normal);
    }
    // Indices carry over unchanged because the arrays above keep the vertex order.
    mesh.triangles = m_indices;
}

}  // namespace gh
