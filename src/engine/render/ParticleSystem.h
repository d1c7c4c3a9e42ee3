#pragma once
#include "engine/scene/Component.h"

namespace gh {

// A particle emitter. The headless engine simulates no particles: the system is what effects look
// for on an object and below it, and it is drawn by the ParticleSystemRenderer on its object.
class ParticleSystem : public Component {
    GH_OBJECT(ParticleSystem, Component)
};

}  // namespace gh
