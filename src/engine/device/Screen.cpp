#include "engine/device/Screen.h"

namespace gh {

bool Screen::autorotateToPortrait = false;
bool Screen::autorotateToPortraitUpsideDown = false;
bool Screen::autorotateToLandscapeLeft = true;
bool Screen::autorotateToLandscapeRight = true;

void Screen::SetSize(int w, int h) {
    if (w > 0) s_width = w;
    if (h > 0) s_height = h;
}

void Screen::Reset() {
    s_width = 1334;
    s_height = 750;
    s_dpi = 320;
    s_sleepTimeout = SleepTimeout::SystemSetting;
    s_hasSafeArea = false;
    s_orientation = ScreenOrientation::LandscapeLeft;
    autorotateToPortrait = autorotateToPortraitUpsideDown = false;
    autorotateToLandscapeLeft = autorotateToLandscapeRight = true;
}

}  // namespace gh
