#pragma once
#include "engine/object/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Behaviour.h"

namespace gh {

// Captures the surroundings for reflective materials. A custom probe shows a texture it is given.
class ReflectionProbe : public Behaviour {
    GH_OBJECT(ReflectionProbe, Behaviour)
public:
    enum class ReflectionProbeMode { Baked = 0, Realtime = 1, Custom = 2 };

    ReflectionProbeMode mode = ReflectionProbeMode::Baked;
    Ref<Texture2D> customBakedTexture;

    template <class B>
    static void Reflect(B& t) {
        t.Field("mode", &ReflectionProbe::mode)
            .Field("customBakedTexture", &ReflectionProbe::customBakedTexture);
    }
};

}  // namespace gh
