#pragma once
#include <string>
#include <vector>

#include "engine/math/Rect.h"

namespace gh {

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

// The device screen in pixels. The player sets the size (--screen); the safe area defaults to all of it.
class Screen {
public:
    static int width() { return s_width; }
    static int height() { return s_height; }
    static void SetSize(int w, int h);
    static float dpi() { return s_dpi; }
    static void SetDpi(float d) { s_dpi = d; }
    static int sleepTimeout() { return s_sleepTimeout; }
    static void SetSleepTimeout(int v) { s_sleepTimeout = v; }
    static Rect safeArea() {
        return s_hasSafeArea ? s_safeArea : Rect(0, 0, float(s_width), float(s_height));
    }
    static void SetSafeArea(Rect r) {
        s_safeArea = r;
        s_hasSafeArea = true;
    }
    static ScreenOrientation orientation() { return s_orientation; }
    static void SetOrientation(ScreenOrientation o);
    // Whether automatic rotation may turn the screen to each orientation.
    static bool autorotateToPortrait, autorotateToPortraitUpsideDown, autorotateToLandscapeLeft,
        autorotateToLandscapeRight;
    // Allows or forbids automatic rotation to `o` (one of the four fixed orientations).
    static void SetAutorotate(ScreenOrientation o, bool allowed);
    // The orientation settings made through the two setters since Reset, in order: the orientation
    // ("orientation 5") and each rotation allowed or forbidden ("autorotate 3 true"). On a phone the
    // order decides which way the screen may turn in between.
    static const std::vector<std::string>& OrientationSettings() { return s_orientationSettings; }
    static void Reset();

private:
    static inline int s_width = 1334, s_height = 750;
    static inline float s_dpi = 320;
    static inline int s_sleepTimeout = SleepTimeout::SystemSetting;
    static inline Rect s_safeArea;
    static inline bool s_hasSafeArea = false;
    static inline ScreenOrientation s_orientation = ScreenOrientation::LandscapeLeft;
    static inline std::vector<std::string> s_orientationSettings;
};

}  // namespace gh
