#pragma once
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace gh {

// A renderer of a skinned (bone-driven) mesh, which it holds itself. Bones are not simulated.
class SkinnedMeshRenderer : public Renderer {
    GH_OBJECT(SkinnedMeshRenderer, Renderer)
public:
    Ref<Mesh> sharedMesh;

    template <class B>
    static void Reflect(B& t) {
        // Scripts have no mesh class.
        t.Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh, FieldAccess::TemplatesOnly);
    }
};

}  // namespace gh
