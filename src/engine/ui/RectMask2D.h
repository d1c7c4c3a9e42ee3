#pragma once
#include "engine/scene/Behaviour.h"

namespace gh {

// Clips the subtree below its object to its object's rectangle, without a mask graphic.
class RectMask2D : public Behaviour {
    GH_OBJECT(RectMask2D, Behaviour)
public:
    template <class B>
    static void Reflect(B&) {}
};

}  // namespace gh
