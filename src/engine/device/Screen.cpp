/*
 * Holds the screen state as statics that callers change through setters, and logs orientation
 * changes as text in the order they are made. Writing an autorotate flag directly changes it
 * without a log entry; SetAutorotate does both.
 */
#include "engine/device/Screen.h"

namespace gh {

bool Screen::autorotateToPortrait = false;
bool Screen::autorotateToPortraitUpsideDown = false;
bool Screen::autorotateToLandscapeLeft = true;
bool Screen::autorotateToLandscapeRight = true;

void Screen::SetSize(int w, int h) {
    // Each side is judged alone: SetSize(0, 600) keeps the width and changes the height.
    if (w > 0) s_width = w;
    if (h > 0) s_height = h;
}

void Screen::SetOrientation(ScreenOrientation o) {
    s_orientation = o;
    s_orientationSettings.push_back("orientation " + std::to_string(static_cast<int>(o)));
}

void Screen::SetAutorotate(ScreenOrientation o, bool allowed) {
    switch (o) {
        case ScreenOrientation::Portrait:
            autorotateToPortrait = allowed;
            break;
        case ScreenOrientation::PortraitUpsideDown:
            autorotateToPortraitUpsideDown = allowed;
            break;
        case ScreenOrientation::LandscapeLeft:
            autorotateToLandscapeLeft = allowed;
            break;
        case ScreenOrientation::LandscapeRight:
            autorotateToLandscapeRight = allowed;
            break;
        default:
            // AutoRotation is no direction to allow or forbid, so it leaves before anything is
            // logged.
            return;
    }
    s_orientationSettings.push_back("autorotate " + std::to_string(static_cast<int>(o)) +
                                    (allowed ? " true" : " false"));
}

void Screen::Reset() {
    s_width = 1334;
    s_height = 750;
    s_dpi = 320;
    s_sleepTimeout = SleepTimeout::SystemSetting;
    // The old rectangle may stay: with this flag off, safeArea() is computed from the current
    // width and height.
    s_hasSafeArea = false;
    s_orientation = ScreenOrientation::LandscapeLeft;
    autorotateToPortrait = autorotateToPortraitUpsideDown = false;
    autorotateToLandscapeLeft = autorotateToLandscapeRight = true;
    s_orientationSettings.clear();
}

}  // namespace gh
