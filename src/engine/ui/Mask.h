#pragma once
#include "engine/scene/Behaviour.h"

namespace gh {

// Clips the subtree below its object to its object's rectangle: pointer events outside it do not
// reach the graphics below. `showMaskGraphic` tells whether the object's own graphic is drawn.
class Mask : public Behaviour {
    GH_OBJECT(Mask, Behaviour)
public:
    bool showMaskGraphic = true;
    template <class B>
    static void Reflect(B& t) {
        t.Field("showMaskGraphic", &Mask::showMaskGraphic);
    }
};

}  // namespace gh
