#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Behaviour.h"

namespace gh {

// Sizes its canvas from the screen: in "scale with screen size" mode the canvas keeps the reference
// resolution's proportions, matching width (0) or height (1) or a blend of the two.
class CanvasScaler : public Behaviour {
    GH_OBJECT(CanvasScaler, Behaviour)
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1334, 750};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;

    template <class B>
    static void Reflect(B& t) {
        t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
            .Field("referenceResolution", &CanvasScaler::referenceResolution)
            .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
            .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    }
};

}  // namespace gh
