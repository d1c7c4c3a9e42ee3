#pragma once
#include "engine/math/Rect.h"

namespace gh {

// The part of the screen free of display cut-outs. This system knows none: it is the whole screen.
class SafeAreaUtils {
public:
    // (0, 0, screen width, screen height) in pixels.
    static Rect Get();
};

}  // namespace gh
