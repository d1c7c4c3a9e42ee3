#pragma once
#include "engine/render/Texture2D.h"

namespace gh {

// An environment texture for skies and reflection probes. Headless, it is one image (its faces are
// not sampled), loaded like any texture.
class Cubemap : public Texture2D {
    GH_OBJECT(Cubemap, Texture2D)
};

}  // namespace gh
