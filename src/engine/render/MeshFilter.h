#pragma once
#include "engine/object/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace gh {

// The mesh slot of an object: the shared mesh its MeshRenderer draws. Changes to the shared mesh are
// seen by every object whose slot names it.
class MeshFilter : public Component {
    GH_OBJECT(MeshFilter, Component)
public:
    Ref<Mesh> sharedMesh;

    template <class B>
    static void Reflect(B& t) {
        t.Field("sharedMesh", &MeshFilter::sharedMesh);
    }
};

}  // namespace gh
