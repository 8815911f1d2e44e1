/*
 * Supplies rotation, interpolation and angle helpers over glm. Angles are in degrees, except for
 * the vector form of RotateToward, which takes radians. Vectors too short to have a direction get
 * a fixed fallback, and cosines are limited before acos so that rounding cannot produce NaN.
 * Interpolation factors are clamped to 0..1, so a large factor stops at the target.
 */
#include "engine/Math.h"

#include <algorithm>
#include <cmath>

namespace vx::Math {

Quat AngleAxis(float degrees, const Vec3& axis) {
    const float len = glm::length(axis);
    if (len < 1e-12f) return kIdentity;
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

// The rightmost factor acts first: roll about z, then pitch about x, then yaw about y. ToEuler
// relies on this order.
Quat Euler(const Vec3& d) {
    // AngleAxis about the unit axes, without measuring lengths that are exactly 1.
    return glm::angleAxis(d.y * kDeg2Rad, kUp) * glm::angleAxis(d.x * kDeg2Rad, kRight) *
           glm::angleAxis(d.z * kDeg2Rad, kForward);
}

namespace {
float Wrap360(float degrees) {
    float v = std::fmod(degrees, 360.0f);
    if (v < 0) v += 360.0f;
    // fmod keeps the sign, so -90 becomes 270 above. A tiny negative plus 360 can round to exactly
    // 360, which this turns into 0.
    if (v >= 360.0f) v -= 360.0f;
    return v;
}
}  // namespace

Vec3 ToEuler(const Quat& q) {
    // glm matrices are column-major: m[col][row]. With R = Ry Rx Rz:
    // R(1,2) = -sin x, R(1,0) = cos x sin z, R(1,1) = cos x cos z,
    // R(0,2) = sin y cos x, R(2,2) = cos y cos x.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto R = [&](int row, int col) { return m[col][row]; };
    // Rounding can push the sine slightly past 1, where asin gives NaN.
    const float sx = std::clamp(-R(1, 2), -1.0f, 1.0f);
    float x, y, z;
    if (std::fabs(sx) < 0.9999995f) {
        x = std::asin(sx);
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // Looking straight up or down: fold the roll into the yaw.
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        z = 0;
        // With cos x near 0 the terms used above vanish. With z held at 0, R(2,0) is -sin y and
        // R(0,0) is cos y, which still give the yaw.
        y = std::atan2(-R(2, 0), R(0, 0));
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const float flen = glm::length(forward);
    if (flen < 1e-12f) return kIdentity;
    const Vec3 f = forward / flen;
    // Right is up cross forward: (0,1,0) and (0,0,1) give (1,0,0). The order sets the handedness.
    // A zero `up` also ends in the fallback below.
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // forward parallel to up: pick any right axis
        r = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kForward, f);
        r = glm::cross(f, r);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

bool Approximately(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    // Compares squared lengths, so points closer than 1e-5 count as equal.
    return glm::dot(d, d) < 1e-10f;
}

bool Approximately(float a, float b) {
    // The tolerance is a millionth of the larger value, but at least about 9.5e-7, so that values
    // near zero can still match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8);
}

Vec3 MoveToward(const Vec3& current, const Vec3& target, float maxStep) {
    const Vec3 d = target - current;
    const float dist = glm::length(d);
    // Returns the target itself, free of rounding. The zero test guards the division when maxStep
    // is negative.
    if (dist <= maxStep || dist == 0.0f) return target;
    return current + d / dist * maxStep;
}

float MoveToward(float current, float target, float maxStep) {
    if (std::fabs(target - current) <= maxStep) return target;
    return current + (target > current ? maxStep : -maxStep);
}

Vec3 RotateToward(const Vec3& current, const Vec3& target, float maxRadians, float maxLengthDelta) {
    const float lc = glm::length(current);
    const float lt = glm::length(target);
    if (lc < 1e-12f || lt < 1e-12f) return MoveToward(current, target, maxLengthDelta);
    const Vec3 a = current / lc;
    const Vec3 b = target / lt;
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    // Length and direction move separately: from length 2 to 5 at 90 degrees, with steps of 1 and
    // 45 degrees, the result has length 3 at 45 degrees.
    const float newLength = MoveToward(lc, lt, maxLengthDelta);
    if (angle <= maxRadians) return b * newLength;
    Vec3 axis = glm::cross(a, b);
    if (glm::length(axis) < 1e-6f) {
        // opposite directions: turn about any perpendicular axis
        axis = glm::cross(a, std::fabs(a.y) < 0.9f ? kUp : kRight);
    }
    const Quat turn = glm::angleAxis(maxRadians, glm::normalize(axis));
    return glm::normalize(turn * a) * newLength;
}

Quat RotateToward(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Avoids dividing by zero. Otherwise 30 degrees of a 90 degree gap becomes a factor of one
    // third.
    if (angle <= 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation; flipping the sign takes the shorter way round.
    Quat bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(Quat(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                               a.z + (bb.z - a.z) * t));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float Angle(const Vec3& a, const Vec3& b) {
    const float den = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (den < 1e-15f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / den, -1.0f, 1.0f)) * kRad2Deg;
}

float Angle(const Quat& a, const Quat& b) {
    // The absolute dot treats q and -q alike and is the cosine of half the angle, hence the
    // doubling. Gaps below roughly 0.16 degrees are reported as 0.
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

// The signed turn from b to a, above -180 and up to 180: for 10 and 350, -340 becomes 20.
float DeltaAngle(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

Vec3 Normalized(const Vec3& v) {
    const float l = glm::length(v);
    // Near-zero input gives a zero vector, so callers cannot count on unit length.
    return l < 1e-12f ? Vec3(0) : v / l;
}

}  // namespace vx::Math
