#include "ui/ScreenRatioInfo.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "engine/device/Screen.h"
#include "engine/log/Log.h"

namespace gh {

namespace {
// A float as the system's log writes it: up to seven significant digits, no trailing zeros.
std::string FloatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    std::string s(buf);
    for (char& c : s) c = c == 'e' ? 'E' : c;
    if (s == "inf") return "Infinity";
    if (s == "-inf") return "-Infinity";
    if (s == "nan" || s == "-nan") return "NaN";
    return s;
}
}  // namespace

void ScreenRatioInfo::Set() {
    ScreenWidth = static_cast<float>(Screen::width());
    ScreenHeight = static_cast<float>(Screen::height());
    ScreenRatio = ScreenWidth / ScreenHeight;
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
    Log::Info("Canvas.height:" + FloatText(CanvasRealHeight) + ",Canvas.width:" + FloatText(CanvasRealWidth));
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
