#pragma once
// Component-wise comparison of vectors with a tolerance, reporting each axis that is off.
#include <gtest/gtest.h>

#include "engine/Math.h"

namespace vx::test {

inline void ExpectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

}  // namespace vx::test
