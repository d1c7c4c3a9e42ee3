#pragma once

namespace gh {

// Easing curves: each maps the elapsed fraction 0..1 to the progress, 0 at 0 and 1 at 1.
// Back curves overshoot (by the usual 1.70158), elastic ones ring, bounce ones bounce.
enum class Ease {
    Linear = 1,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

struct EaseCurve {
    // The ease of tweens that set none.
    static constexpr Ease kDefault = Ease::OutQuad;
    static float Evaluate(Ease ease, float t);
};

}  // namespace gh
