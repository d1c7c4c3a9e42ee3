#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Behaviour.h"

namespace gh {

// Clips the particle systems under a UI element to the element's rectangle: when it starts, it sets the
// world-space bounds of its rect transform as the floats "_MinX", "_MinY", "_MaxX" and "_MaxY" on the
// own material instance of each active particle system's renderer, on its object and below. The
// rectangle is computed once; systems added later are not clipped.
class UIParticleMask : public Behaviour {
    GH_OBJECT(UIParticleMask, Behaviour)
protected:
    void Start() override;

private:
    Vector3 corners[4];
    Vector3 cornerstemp[4];
};

}  // namespace gh
