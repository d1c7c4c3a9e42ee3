#pragma once
#include "engine/object/Ref.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"

namespace gh {

// A camera's own sky: the material its camera clears to when it clears to the skybox.
class Skybox : public Behaviour {
    GH_OBJECT(Skybox, Behaviour)
public:
    Ref<Material> material;

    template <class B>
    static void Reflect(B& t) {
        t.Field("material", &Skybox::material);
    }
};

}  // namespace gh
