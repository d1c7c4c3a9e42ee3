/*
 * Defines the nine text alignments and the name table that reflection code can read for them.
 */
#pragma once
#include "engine/object/EnumInfo.h"

namespace gh {

// Where text sits in its rectangle.
enum class TextAnchor {
    // Values run row by row, three to a row: row * 3 + column, counting from 0. MiddleRight is 1 *
    // 3 + 2 = 5.
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};
// Lies in the enum's own namespace, so argument-dependent lookup can find it. A new enumerator
// needs a row here too.
constexpr auto DescribeEnum(TextAnchor) {
    return MakeEnumInfo<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                                   {"UpperCenter", TextAnchor::UpperCenter},
                                                   {"UpperRight", TextAnchor::UpperRight},
                                                   {"MiddleLeft", TextAnchor::MiddleLeft},
                                                   {"MiddleCenter", TextAnchor::MiddleCenter},
                                                   {"MiddleRight", TextAnchor::MiddleRight},
                                                   {"LowerLeft", TextAnchor::LowerLeft},
                                                   {"LowerCenter", TextAnchor::LowerCenter},
                                                   {"LowerRight", TextAnchor::LowerRight}});
}

}  // namespace gh
