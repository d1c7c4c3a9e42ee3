/*
 * Derives the canvas size and the pixel-to-canvas scale from the screen and keeps them in static
 * fields that other code reads. Set has to run before GetRectOffset, which multiplies by the
 * stored scale and gives zero offsets while that is still 0.
 */
#include "ui/ScreenRatioInfo.h"

#include <cctype>
#include <string>

#include "engine/device/Screen.h"
#include "engine/log/Log.h"

namespace gh {

void ScreenRatioInfo::Set() {
    ScreenWidth = static_cast<float>(Screen::width());
    ScreenHeight = static_cast<float>(Screen::height());
    ScreenRatio = ScreenWidth / ScreenHeight;
    // At 1920 x 1080 the ratio 1.778 keeps the width: 1334 x 750.4. At 2400 x 1080 the ratio 2.222
    // keeps the height: 1666.7 x 750.
    CanvasMatchWidth = ScreenRatio < kMatchWidthBelow;
    if (CanvasMatchWidth) {
        CanvasRealWidth = kDesignWidth;
        CanvasRealHeight = kDesignWidth / ScreenRatio;
        CanvasScaleToScreen = kDesignWidth / ScreenWidth;
    } else {
        CanvasRealHeight = kDesignHeight;
        CanvasRealWidth = kDesignHeight * ScreenRatio;
        CanvasScaleToScreen = kDesignHeight / ScreenHeight;
    }
    Log::Info("Canvas.height:" + Log::FloatText(CanvasRealHeight) +
              ",Canvas.width:" + Log::FloatText(CanvasRealWidth));
}

void ScreenRatioInfo::GetRectOffset(float px, Vector2& offsetmin, Vector2& offsetmax) {
    float inset = CanvasScaleToScreen * px;
    offsetmin = {inset, 0};
    offsetmax = {-inset, 0};
}

void ScreenRatioInfo::Reset() {
    ScreenPxOffset = 88;
    ScreenWidth = ScreenHeight = ScreenRatio = 0;
    CanvasMatchWidth = true;
    CanvasRealWidth = CanvasRealHeight = CanvasScaleToScreen = 0;
}

}  // namespace gh
