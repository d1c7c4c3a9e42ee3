#include "scene/SoftNormalsToVertexColor.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/SceneObject.h"

namespace gh {

namespace {
// Vertices closer than 0.00001 units share a place.
constexpr float kSamePlaceSqr = 9.9999994e-11f;
constexpr float kRad2Deg = 57.29578f;
constexpr float kDeg2Rad = 0.01745329f;
// Below this the scale 0.5 / sin would blow the vector up: it stays as it is.
constexpr float kTinySine = 1e-6f;
}  // namespace

void SoftNormalsToVertexColor::Awake() {
    if (generateOnAwake) TryGenerate();
}

void SoftNormalsToVertexColor::OnAuthoringViewRedraw() {
    if (!generateNow) return;
    generateNow = false;
    TryGenerate();
}

void SoftNormalsToVertexColor::TryGenerate() {
    const MeshFilter* slot = GetComponent<MeshFilter>();
    if (!slot) {
        Log::Error("MeshSlot missing on the vertex color generator");
        return;
    }
    Mesh* mesh = slot->sharedMesh.Get();
    if (!mesh) {
        Log::Error("Assign a mesh to the MeshSlot before generating vertex colors");
        return;
    }
    if (!Generate(*mesh, method)) {
        Log::Error("The mesh '" + mesh->GetName() + "' has " + std::to_string(mesh->normals.size()) +
                   " normals for " + std::to_string(mesh->vertices.size()) +
                   " vertices: no vertex colors generated");
        return;
    }
    Log::Info("Vertex colors generated");
}

bool SoftNormalsToVertexColor::Generate(Mesh& mesh, Method method) {
    const std::vector<Vector3>& normals = mesh.normals;
    const std::vector<Vector3>& vertices = mesh.vertices;
    if (normals.size() != vertices.size()) return false;

    // Group the vertices by place: each joins the first group whose first vertex lies at its place.
    std::vector<std::vector<int>> groups;
    for (int i = 0; i < static_cast<int>(vertices.size()); ++i) {
        auto same = [&](const std::vector<int>& g) {
            return (vertices[static_cast<size_t>(g.front())] - vertices[static_cast<size_t>(i)])
                       .SqrMagnitude() < kSamePlaceSqr;
        };
        auto it = std::find_if(groups.begin(), groups.end(), same);
        if (it == groups.end())
            groups.push_back({i});
        else
            it->push_back(i);
    }

    std::vector<Color> colors(normals.size());
    for (const std::vector<int>& g : groups) {
        Vector3 a;
        for (int i : g) a += normals[static_cast<size_t>(i)];
        a = a.Normalized();  // a sum of length 0.00001 or less stays zero
        if (method == Method::AngularDeviation && a.SqrMagnitude() > 0) {
            float mean = 0;
            for (int i : g) mean += Vector3::Dot(a, normals[static_cast<size_t>(i)]);
            mean = std::clamp(mean / static_cast<float>(g.size()), -1.0f, 1.0f);
            // sin(90 deg - the mean deviation), the angle computed in degrees as the tools do.
            const float angle = std::acos(mean) * -kRad2Deg + 180.0f + -90.0f;
            const float s = std::sin(angle * kDeg2Rad);
            if (std::fabs(s) >= kTinySine) a = a * (0.5f / s);
        }
        for (int i : g) colors[static_cast<size_t>(i)] = {a.x, a.y, a.z, 1};
    }
    mesh.SetColors(std::move(colors));
    return true;
}

}  // namespace gh
