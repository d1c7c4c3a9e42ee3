#pragma once
#include "engine/render/Renderer.h"

namespace gh {

// The renderer of the particle system on its object. Like every renderer it makes its own material
// instance on request (material()), so an effect can set one system's properties alone.
class ParticleSystemRenderer : public Renderer {
    GH_OBJECT(ParticleSystemRenderer, Renderer)
};

}  // namespace gh
