#pragma once
#include "engine/math/Vector.h"
#include "engine/object/EnumInfo.h"
#include "engine/scene/Behaviour.h"

namespace gh {

class Canvas;

// Sizes its root canvas from the screen by setting the canvas's scale factor:
// - constant pixel size: `scaleFactor` as given;
// - scale with screen size: the canvas keeps the reference resolution's proportions, matching its
//   width (0), its height (1) or a logarithmic blend of the two; or expanding (the canvas is at least
//   the reference size) or shrinking (at most);
// - constant physical size: from the screen's dpi (96 when unknown) and the physical unit.
class CanvasScaler : public Behaviour {
    GH_OBJECT(CanvasScaler, Behaviour)
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };
    friend constexpr auto DescribeEnum(ScaleMode) {
        return MakeEnumInfo<ScaleMode>("ScaleMode",
                                       {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                        {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize},
                                        {"ConstantPhysicalSize", ScaleMode::ConstantPhysicalSize}});
    }
    friend constexpr auto DescribeEnum(ScreenMatchMode) {
        return MakeEnumInfo<ScreenMatchMode>("ScreenMatchMode",
                                             {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                              {"Expand", ScreenMatchMode::Expand},
                                              {"Shrink", ScreenMatchMode::Shrink}});
    }
    friend constexpr auto DescribeEnum(Unit) {
        return MakeEnumInfo<Unit>("Unit", {{"Centimeters", Unit::Centimeters},
                                           {"Millimeters", Unit::Millimeters},
                                           {"Inches", Unit::Inches},
                                           {"Points", Unit::Points},
                                           {"Picas", Unit::Picas}});
    }

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;
    float referencePixelsPerUnit = 100;
    Vector2 referenceResolution{1334, 750};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
    Unit physicalUnit = Unit::Points;
    float fallbackScreenDPI = 96;
    float defaultSpriteDPI = 96;

    template <class B>
    static void Reflect(B& t) {
        t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
            .Field("scaleFactor", &CanvasScaler::scaleFactor)
            .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
            .Field("referenceResolution", &CanvasScaler::referenceResolution)
            .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
            .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
            .Field("physicalUnit", &CanvasScaler::physicalUnit)
            .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI)
            .Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI);
    }

    // The scale factor the current settings give for a screen of this size.
    float ComputeScaleFactor(Vector2 screenSize) const;
    // Applies the settings to the canvas on this object (nothing for nested or world-space canvases).
    void Handle();

    void OnEnable() override { Handle(); }
    void Update() override { Handle(); }
    void OnDisable() override;
};

}  // namespace gh
