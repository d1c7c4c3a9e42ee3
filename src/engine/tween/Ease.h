/*
 * Names the easing curves and pairs each with its text name, so a curve can be looked up by value
 * or by string. The enum, its description table and the evaluator belong together: a tween stores
 * an Ease, and Tween::Goto passes it to Evaluate with the fraction of the current loop. A curve
 * added to the enum also needs a row in the table and a case in the evaluation.
 */
#pragma once
#include "engine/object/EnumInfo.h"

namespace gh {

// Easing curves: each maps the elapsed fraction 0..1 to the progress, 0 at 0 and 1 at 1.
// Back curves overshoot (by the usual 1.70158), elastic ones ring, bounce ones bounce.
enum class Ease {
    // Numbering starts at 1, so a zero value matches no curve; the rest count up without gaps to
    // InOutBounce at 31. Inserting an entry in the middle renumbers those after it.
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
// The argument is unnamed because only its type matters: it picks this overload among the
// DescribeEnum functions of other enums.
constexpr auto DescribeEnum(Ease) {
    return MakeEnumInfo<Ease>("Ease", {{"Linear", Ease::Linear},
                                       {"InSine", Ease::InSine},
                                       {"OutSine", Ease::OutSine},
                                       {"InOutSine", Ease::InOutSine},
                                       {"InQuad", Ease::InQuad},
                                       {"OutQuad", Ease::OutQuad},
                                       {"InOutQuad", Ease::InOutQuad},
                                       {"InCubic", Ease::InCubic},
                                       {"OutCubic", Ease::OutCubic},
                                       {"InOutCubic", Ease::InOutCubic},
                                       {"InQuart", Ease::InQuart},
                                       {"OutQuart", Ease::OutQuart},
                                       {"InOutQuart", Ease::InOutQuart},
                                       {"InQuint", Ease::InQuint},
                                       {"OutQuint", Ease::OutQuint},
                                       {"InOutQuint", Ease::InOutQuint},
                                       {"InExpo", Ease::InExpo},
                                       {"OutExpo", Ease::OutExpo},
                                       {"InOutExpo", Ease::InOutExpo},
                                       {"InCirc", Ease::InCirc},
                                       {"OutCirc", Ease::OutCirc},
                                       {"InOutCirc", Ease::InOutCirc},
                                       {"InElastic", Ease::InElastic},
                                       {"OutElastic", Ease::OutElastic},
                                       {"InOutElastic", Ease::InOutElastic},
                                       {"InBack", Ease::InBack},
                                       {"OutBack", Ease::OutBack},
                                       {"InOutBack", Ease::InOutBack},
                                       {"InBounce", Ease::InBounce},
                                       {"OutBounce", Ease::OutBounce},
                                       {"InOutBounce", Ease::InOutBounce}});
}

struct EaseCurve {
    // The ease of tweens that set none.
    static constexpr Ease kDefault = Ease::OutQuad;
    // Yoyo loops running backwards pass an already reversed fraction. A tween that finishes
    // forwards skips this call and uses exactly 1.
    static float Evaluate(Ease ease, float t);
};

}  // namespace gh
