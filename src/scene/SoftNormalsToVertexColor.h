#pragma once
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"

namespace gh {

// Writes, for each vertex of the mesh in its object's mesh slot, the averaged normal of all vertices
// at the same place into the vertex colour (raw components, alpha 1), for shaders that push hard-edged
// meshes outwards without tearing them apart. The shared mesh changes: every user of it sees the colours.
class SoftNormalsToVertexColor : public Behaviour {
    GH_OBJECT(SoftNormalsToVertexColor, Behaviour)
public:
    enum class Method {
        Simple = 0,            // the normalized sum of the normals
        AngularDeviation = 1,  // that sum scaled by 0.5 / cos of the members' mean deviation from it
    };

    Method method = Method::Simple;
    bool generateOnAwake = false;
    bool generateNow = false;  // authoring time: generate at the next redraw of the authoring view

    template <class B>
    static void Reflect(B& t) {
        t.Field("method", &SoftNormalsToVertexColor::method)
            .Field("generateOnAwake", &SoftNormalsToVertexColor::generateOnAwake)
            .Field("generateNow", &SoftNormalsToVertexColor::generateNow)
            .Method("OnAuthoringViewRedraw", &SoftNormalsToVertexColor::OnAuthoringViewRedraw);
    }

    // Generates on the mesh slot's mesh and logs the outcome: an error without a mesh slot or a mesh
    // in it, or with a mesh whose normals do not match its vertices (nothing changes then), else
    // "Vertex colors generated".
    void TryGenerate();
    // What the authoring tool calls when it redraws the object's overlays: generates once when
    // generateNow is set, and clears it.
    void OnAuthoringViewRedraw();
    // The colours of `mesh` under `method`; false (nothing changed) when its normals do not match its
    // vertices.
    static bool Generate(Mesh& mesh, Method method);

protected:
    void Awake() override;
};

}  // namespace gh
