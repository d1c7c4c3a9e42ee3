/*
 * Reports the full screen rectangle, measured anew on each call.
 */
#include "ui/SafeAreaUtils.h"

#include "engine/device/Screen.h"

namespace gh {

Rect SafeAreaUtils::Get() {
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

}  // namespace gh
