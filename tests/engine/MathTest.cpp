/*
 * Pins the conventions of the vx::Math helpers by running tables of worked cases through them:
 * Euler angles in degrees, axis turns, look rotations, steps toward a goal, blends and angle
 * differences. The comparison helpers at the top carry most of the checks. They compare rotations
 * up to sign, vectors per component and angles on the circle, so a case fails on a different
 * result and not on a different spelling of it. The tests share no state and can run in any order.
 */
#include "engine/Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vx::test {
namespace {

using namespace vx::Math;

constexpr float kTol = 1e-4f;

// Same rotation: q and -q are one rotation.
void ExpectSameRotation(const Quat& a, const Quat& b, float tol = 1e-5f) {
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // so its absolute value is 1 for q and -q alike. Both arguments must be unit length. Near 1
    // the cosine is flat: a tol of 1e-5 admits about half a degree.
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, tol) << "a=(" << a.w << "," << a.x << "," << a.y << "," << a.z
                                                      << ") b=(" << b.w << "," << b.x << "," << b.y << "," << b.z
                                                      << ")";
}

void ExpectVec(const Vec3& got, const Vec3& want, float tol = kTol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Angles in [0, 360) compared on the circle, so 359.99999 and 0 agree.
void ExpectAngle(float got, float want) {
    // The range is checked on its own because the wrapped difference below would accept -30 where
    // 330 is wanted.
    EXPECT_GE(got, 0.0f);
    EXPECT_LT(got, 360.0f);
    EXPECT_NEAR(std::fabs(DeltaAngle(got, want)), 0.0f, 2e-3f) << got << " vs " << want;
}

TEST(MathTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vec3 in;
        Vec3 expect;
    };
    // Inputs may lie outside the range read back: -30 returns as 330, 370 as 10. A pitch past 90
    // comes back as 180 minus it, with yaw and roll each turned by 180, so 100 gives 80, 180, 180.
    // At pitch 90 only yaw minus roll is left (30 - 20 = 10), at -90 only their sum (30 + 20 =
    // 50).
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{10, 200, 300}, {10, 200, 300}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, -45}, {0, 0, 315}},
        {{0, 370, 720}, {0, 10, 0}},
        {{89, 10, 20}, {89, 10, 20}},
        {{-89, 10, 20}, {271, 10, 20}},
        {{100, 0, 0}, {80, 180, 180}},   // past straight up: the same rotation, the other way round
        {{180, 0, 0}, {0, 180, 180}},
        {{90, 30, 0}, {90, 30, 0}},      // straight up: the roll folds into the yaw
        {{-90, 0, 0}, {270, 0, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        const Quat q = Euler(c.in);
        const Vec3 back = ToEuler(q);
        ExpectAngle(back.x, c.expect.x);
        ExpectAngle(back.y, c.expect.y);
        ExpectAngle(back.z, c.expect.z);
        // Different angles can name one rotation, so the angles read back must also rebuild the
        // one they came from.
        ExpectSameRotation(Euler(back), q, 1e-5f);
    }
}

TEST(MathTest, EulerAppliesZThenXThenY) {
    const Vec3 cases[] = {{30, 45, 60}, {-20, 170, 5}, {89, -30, 270}, {0, 90, 0}, {45, 0, 90}};
    for (const Vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << ", " << e.y << ", " << e.z);
        // The rightmost factor acts first on a vector, so this product reads z, x, y from right to
        // left.
        ExpectSameRotation(Euler(e), AngleAxis(e.y, kUp) * AngleAxis(e.x, kRight) * AngleAxis(e.z, kForward));
        // The same as turning a vector about z, then x, then y.
        const Vec3 v(0.3f, -1.2f, 2.0f);
        const Vec3 stepwise = AngleAxis(e.y, kUp) * (AngleAxis(e.x, kRight) * (AngleAxis(e.z, kForward) * v));
        ExpectVec(Euler(e) * v, stepwise);
    }
}

TEST(MathTest, AngleAxisTurnsTheUsualWay) {
    struct Case {
        float degrees;
        Vec3 axis;
        Vec3 from;
        Vec3 to;
    };
    const Case cases[] = {
        {90, kUp, kForward, kRight},           // +90 about +y takes +z to +x
        {90, kUp, kRight, -kForward},
        {90, kRight, kUp, kForward},           // pitch down 90 about +x takes +y to +z
        {90, kRight, kForward, -kUp},
        {90, kForward, kRight, kUp},           // roll 90 about +z takes +x to +y
        {-90, kUp, kForward, -kRight},
        {180, kUp, kForward, -kForward},
        {90, Vec3(0, 5, 0), kForward, kRight},  // the axis need not be unit length
        {90, Vec3(0), kForward, kForward},      // no axis: no turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " about (" << c.axis.x << "," << c.axis.y << "," << c.axis.z
                                        << ")");
        ExpectVec(AngleAxis(c.degrees, c.axis) * c.from, c.to);
    }
    // Yaw 90 then pitch: Euler(x=90, y=90) looks straight down whatever the yaw.
    ExpectVec(Euler(90, 90, 0) * kForward, -kUp);
    ExpectVec(Euler(0, 90, 0) * kForward, kRight);
    // sin 30 = 0.5 gives the height, cos 30 = sqrt(3)/2 what is left along +z.
    ExpectVec(Euler(-30, 0, 0) * kForward, Vec3(0, 0.5f, std::sqrt(3.0f) / 2));  // negative pitch looks up
}

TEST(MathTest, LookRotationFacesForwardWithUpKeptUp) {
    struct Case {
        Vec3 forward;
        Vec3 up;
    };
    const Case cases[] = {
        {kForward, kUp}, {kRight, kUp}, {-kForward, kUp}, {Vec3(1, 1, 1), kUp}, {Vec3(0, -1, 0.01f), kUp},
        {Vec3(3, 0, 4), kRight}, {kUp, kUp},  // parallel to up: any roll will do
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forward.x << "," << c.forward.y << "," << c.forward.z);
        const Quat q = LookRotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        ExpectVec(q * kForward, Normalized(c.forward));
        const Vec3 up = q * kUp;
        EXPECT_NEAR(glm::dot(up, Normalized(c.forward)), 0.0f, 1e-4f);
        // With forward parallel to up the cross product vanishes and no roll is preferred, so the
        // check is skipped. The nearly vertical (0, -1, 0.01) gives about 0.01 and is still
        // checked.
        if (glm::length(glm::cross(Normalized(c.forward), c.up)) > 1e-3f) {
            // Only the sign is tested, since up must tilt to stay perpendicular to forward: for
            // (1, 1, 1) the dot product is about 0.82, not 1.
            EXPECT_GT(glm::dot(up, c.up), 0.0f);
        }
    }
    ExpectSameRotation(LookRotation(kRight), AngleAxis(90, kUp));
    // A zero vector has no direction to face and yields the identity.
    ExpectSameRotation(LookRotation(Vec3(0)), kIdentity);
}

TEST(MathTest, MoveTowardLandsExactlyAndNeverOvershoots) {
    struct Case {
        Vec3 from;
        Vec3 to;
        float step;
    };
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 3},
        {{1.1f, -2.3f, 0.7f}, {-4.9f, 8.1f, 3.3f}, 0.37f},
        {{0, 0, 0}, {0.1f, 0.2f, 0.3f}, 1e-3f},
        {{5, 5, 5}, {5, 5, 5}, 1},
        {{0, 0, 0}, {1, 0, 0}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step);
        Vec3 at = c.from;
        float left = Distance(c.from, c.to);
        int moves = 0;
        // The comparison is exact, so the loop ends only if the last step returns the goal itself.
        // The cap keeps a step that stalls short of it from hanging the test.
        while (at != c.to && moves < 100000) {
            at = MoveToward(at, c.to, c.step);
            const float now = Distance(at, c.to);
            EXPECT_LE(now, left + 1e-5f);  // always closer, never past
            EXPECT_LE(Distance(c.from, at), Distance(c.from, c.to) + 1e-5f);
            left = now;
            ++moves;
        }
        EXPECT_EQ(at, c.to);  // exactly, not approximately
        // Distance 10 with step 3 takes ceil(3.33) = 4 moves: 3, 6, 9, 10. Subtracting 1e-4 keeps
        // round-off in a whole ratio from adding a move. A start on the goal never enters the
        // loop.
        EXPECT_EQ(moves, c.from == c.to ? 0 : static_cast<int>(std::ceil(Distance(c.from, c.to) / c.step - 1e-4f)));
    }
    // Scalars
    EXPECT_EQ(MoveToward(0.0f, 1.0f, 0.3f), 0.3f);
    // The gap of 0.1 is smaller than the step, so the result is the target and not 1.2.
    EXPECT_EQ(MoveToward(0.9f, 1.0f, 0.3f), 1.0f);
    EXPECT_EQ(MoveToward(1.0f, -1.0f, 0.5f), 0.5f);
    EXPECT_EQ(MoveToward(-0.8f, -1.0f, 0.5f), -1.0f);
}

TEST(MathTest, RotateTowardLimitsAngleAndLength) {
    struct Case {
        Vec3 from;
        Vec3 to;
        float maxRadians;
        float maxLength;
        Vec3 expect;
    };
    // Sine and cosine of 45 degrees: the components of a unit vector halfway between +x and +z.
    const float h = std::sqrt(0.5f);
    // Angle and length are limited separately. In the second case the direction turns 45 of 90
    // degrees while the length goes from 1 toward 3 but stops at 1.5, hence 1.5 * h twice. In the
    // fourth the turn completes and the length only drops from 2 to 1.75.
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 1}, kPi / 4, 0, {h, 0, h}},              // a quarter turn limited to 45 degrees
        {{1, 0, 0}, {0, 0, 3}, kPi / 4, 0.5f, {1.5f * h, 0, 1.5f * h}},  // length moves by at most 0.5
        {{1, 0, 0}, {0, 0, 3}, kPi, 10, {0, 0, 3}},                 // both in reach: exactly the target
        {{2, 0, 0}, {0, 1, 0}, kPi / 2, 0.25f, {0, 1.75f, 0}},
        {{0, 0, 1}, {0, 0, 1}, 0.1f, 0, {0, 0, 1}},
        {{1, 0, 0}, {1, 0, 0}, 0, 0, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to (" << c.to.x << "," << c.to.y << "," << c.to.z << ")");
        ExpectVec(RotateToward(c.from, c.to, c.maxRadians, c.maxLength), c.expect);
    }
    // Opposite directions still turn by the limit.
    const Vec3 turned = RotateToward(kForward, -kForward, kPi / 2, 0);
    // Opposite vectors leave the plane of the turn open, so only the angle and the length are
    // checked, not where the result points.
    EXPECT_NEAR(Angle(turned, kForward), 90.0f, 1e-3f);
    EXPECT_NEAR(glm::length(turned), 1.0f, 1e-5f);

    // Rotations: limited by degrees, exactly the target once in reach.
    const Quat a = kIdentity, b = AngleAxis(90, kUp);
    // The limit is in degrees for rotations but in radians for the vectors above. 30 of the 90
    // degrees are used, which leaves 60 to b.
    EXPECT_NEAR(Angle(RotateToward(a, b, 30), a), 30.0f, 1e-2f);
    EXPECT_NEAR(Angle(RotateToward(a, b, 30), b), 60.0f, 1e-2f);
    ExpectSameRotation(RotateToward(a, b, 120), b);
}

TEST(MathTest, VectorEqualityHoldsWithinOneHundredThousandth) {
    struct Case {
        Vec3 offset;
        bool equal;
    };
    // The limit applies to the distance, not to each component: 0.000006 on all three axes is
    // within it on each axis, yet too far in total.
    const Case cases[] = {
        {{0, 0, 0}, true},
        {{0.000009f, 0, 0}, true},
        {{0, -0.0000099f, 0}, true},
        {{0.000005f, 0.000005f, 0.000005f}, true},  // 0.0000087 away
        {{0.000011f, 0, 0}, false},
        {{0, 0, -0.00002f}, false},
        {{0.0000069f, 0.0000069f, 0}, true},  // 0.0000098 away
        {{0.000006f, 0.000006f, 0.000006f}, false},  // 0.0000104 away
    };
    // Floats near 0.5 are about 6e-8 apart, fine enough that rounding in base + offset does not
    // push the 0.0000099 case over the limit.
    const Vec3 base(0.25f, -0.5f, 0.125f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y << "," << c.offset.z);
        EXPECT_EQ(Approximately(base, base + c.offset), c.equal);
        EXPECT_EQ(Approximately(base + c.offset, base), c.equal);
    }
}

TEST(MathTest, InterpolationIsClamped) {
    struct Case {
        float t;
        float expect;
    };
    const Case cases[] = {{-1, 2}, {0, 2}, {0.25f, 3}, {1, 6}, {2, 6}, {1e9f, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, c.t), c.expect);
        // The y ends run from 0 to 4 and the z ends from -2 to -6, so both follow from x: at t =
        // 0.25 the result is (3, 1, -3).
        ExpectVec(Lerp(Vec3(2, 0, -2), Vec3(6, 4, -6), c.t), Vec3(c.expect, c.expect - 2, -c.expect));
    }
    const Quat a = kIdentity, b = AngleAxis(90, kUp);
    ExpectSameRotation(Lerp(a, b, -1), a);
    ExpectSameRotation(Lerp(a, b, 5), b);
    ExpectSameRotation(Slerp(a, b, 2), b);
    EXPECT_NEAR(Angle(Slerp(a, b, 0.5f), a), 45.0f, 1e-2f);
    // The blend takes the short way even when the quaternions' signs differ.
    EXPECT_NEAR(Angle(Lerp(a, -b, 0.5f), a), 45.0f, 1e-2f);
    // A plain halfway mix of these two would have length cos(22.5 degrees), about 0.92, so the
    // blend must normalize its result.
    EXPECT_NEAR(glm::length(Lerp(a, -b, 0.5f)), 1.0f, 1e-5f);
}

TEST(MathTest, AnglesAndDeltas) {
    EXPECT_NEAR(Angle(kForward, kRight), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle(kForward, -kForward), 180.0f, 1e-3f);
    EXPECT_NEAR(Angle(Vec3(2, 0, 0), Vec3(1, 1, 0)), 45.0f, 1e-4f);
    // A zero vector has no direction, and the answer is exactly 0 rather than NaN.
    EXPECT_EQ(Angle(Vec3(0), kForward), 0.0f);
    struct Case {
        float a, b, delta;
    };
    // The delta is a - b wrapped by whole turns: 10 - 350 = -340 becomes 20, and -190 becomes 170.
    // A half turn comes out as +180 in either order, so swapping the arguments does not flip its
    // sign.
    for (const Case& c : {Case{10, 350, 20}, Case{350, 10, -20}, Case{180, 0, 180}, Case{0, 180, 180},
                          Case{720, 0, 0}, Case{-190, 0, 170}}) {
        EXPECT_NEAR(DeltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << " - " << c.b;
    }
}

}  // namespace
}  // namespace vx::test
