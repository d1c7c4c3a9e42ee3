/*
 * Turns the scaler's settings and the current screen size into a scale factor for the canvas on
 * the same object. Handle runs on enable, on each Update and from Canvas::ForceUpdateCanvases; it
 * picks the size to measure, asks ComputeScaleFactor for the factor and passes it on when it
 * differs.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace gh {

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return scaleFactor;
        case ScaleMode::ScaleWithScreenSize: {
            // Keeps the divisions and logarithms below away from zero and negative sizes.
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
                return 1;
            float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
            switch (screenMatchMode) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    // A blend in log space, so that matching halfway treats shrinking and growing alike.
                    float w = Mathf::Clamp01(matchWidthOrHeight);
                    // The two ends return the plain ratio, free of rounding from the logarithm and
                    // power.
                    if (w == 0) return sx;
                    if (w == 1) return sy;
                    // For a 2668 x 750 screen and a 1334 x 750 reference, sx is 2 and sy is 1; w =
                    // 0.5 gives 2^0.5, about 1.41, where a linear blend would give 1.5.
                    return std::pow(2.0f, Mathf::LerpUnclamped(std::log2(sx), std::log2(sy), w));
                }
                case ScreenMatchMode::Expand:
                    // With sx = 2 and sy = 1 as above, Expand takes 1 and the canvas is 2668 x 750
                    // units; Shrink takes 2 and it is 1334 x 375.
                    return std::min(sx, sy);
                case ScreenMatchMode::Shrink:
                    return std::max(sx, sy);
            }
            return 1;
        }
        case ScaleMode::ConstantPhysicalSize: {
            float dpi = Screen::dpi() > 0 ? Screen::dpi() : fallbackScreenDPI;
            // How many of the chosen unit make an inch, so dpi / target is pixels per unit: 144
            // dpi in points gives 144 / 72 = 2.
            float target = 1;
            switch (physicalUnit) {
                case Unit::Centimeters:
                    target = 2.54f;
                    break;
                case Unit::Millimeters:
                    target = 25.4f;
                    break;
                case Unit::Inches:
                    target = 1;
                    break;
                case Unit::Points:
                    target = 72;
                    break;
                case Unit::Picas:
                    target = 6;
                    break;
            }
            return dpi / target;
        }
    }
    return 1;
}

void CanvasScaler::Handle() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas() || canvas->renderMode == Canvas::RenderMode::WorldSpace) return;
    Camera* cam =
        canvas->renderMode == Canvas::RenderMode::ScreenSpaceCamera ? canvas->worldCamera.Get() : nullptr;
    // Chooses between camera and screen as Canvas::UpdateRootLayout does, so factor and rectangle
    // come from the same size. Change both together.
    Vector2 screen = cam && cam->isActiveAndEnabled()
                         ? cam->pixelRect().size()
                         : Vector2(float(Screen::width()), float(Screen::height()));
    canvas->referencePixelsPerUnit = referencePixelsPerUnit;
    float f = ComputeScaleFactor(screen);
    // Handle runs every frame, so the test avoids placing the canvas again for nothing.
    // SetScaleFactor ignores a factor of zero or below, and the canvas then keeps its last one.
    if (f != canvas->scaleFactor()) canvas->SetScaleFactor(f);
}

void CanvasScaler::OnDisable() {
    if (Canvas* canvas = GetComponent<Canvas>()) canvas->SetScaleFactor(1);
}

}  // namespace gh
