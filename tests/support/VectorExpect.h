#pragma once
#include <gtest/gtest.h>

#include "engine/math/Vector.h"

namespace gh::test {

// Each axis within `tolerance` of the expected vector.
inline void ExpectNear(Vector3 actual, Vector3 expected, const char* what = "", float tolerance = 1e-4f) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace gh::test
