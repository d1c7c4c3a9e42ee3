#pragma once
#include <gtest/gtest.h>

#include "engine/math/Vector.h"

namespace gh::test {

// Component-wise EXPECT_NEAR of two vectors; `what` names the check in a failure.
inline void ExpectNear(Vector3 got, Vector3 want, const char* what = "", float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps) << what << " (x)";
    EXPECT_NEAR(got.y, want.y, eps) << what << " (y)";
    EXPECT_NEAR(got.z, want.z, eps) << what << " (z)";
}

}  // namespace gh::test
