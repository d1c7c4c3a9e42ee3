#pragma once
#include "engine/scene/Behaviour.h"

namespace gh {

// Lets its camera draw lens flares. Nothing else to set.
class FlareLayer : public Behaviour {
    GH_OBJECT(FlareLayer, Behaviour)
};

}  // namespace gh
