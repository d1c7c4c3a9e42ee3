#pragma once
#include "engine/math/Vector.h"

namespace gh {

// The logical canvas for the current screen, worked out from the design size 1334 x 750: screens
// narrower than the design aspect keep the design width (the canvas grows in height), wider ones keep
// the design height. The values hold from the last Set() on; nothing recomputes them by itself.
class ScreenRatioInfo {
public:
    static inline float ScreenPxOffset = 88;
    static inline float ScreenWidth = 0;
    static inline float ScreenHeight = 0;
    static inline float ScreenRatio = 0;
    static inline bool CanvasMatchWidth = true;
    static inline float CanvasRealWidth = 0;
    static inline float CanvasRealHeight = 0;
    static inline float CanvasScaleToScreen = 0;

    static constexpr float kDesignWidth = 1334;
    static constexpr float kDesignHeight = 750;
    static constexpr float kMatchWidthBelow = 1.78f;

    // Measures the screen and logs "Canvas.height:{h},Canvas.width:{w}".
    static void Set();
    // Offsets that inset a stretched rect by `screenpxOffset` screen pixels on the left and right.
    static void GetRectOffset(float screenpxOffset, Vector2& offsetmin, Vector2& offsetmax);
    // Puts every value back as before the first Set (tests).
    static void Reset();
};

}  // namespace gh
