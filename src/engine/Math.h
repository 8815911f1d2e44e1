#pragma once
// Math conventions: left-handed (x right, y up, z forward), angles in degrees unless a
// name says radians, Euler angles applied about z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vx {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace Math {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kRight{1, 0, 0};
inline const Quat kIdentity{1, 0, 0, 0};

// Rotation of `degrees` about `axis` (the usual angle-axis form: +90 about +y takes +z to +x).
Quat AngleAxis(float degrees, const Vec3& axis);
// q = q(y) * q(x) * q(z)
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// Euler angles of q, each in [0, 360).
Vec3 ToEuler(const Quat& q);
// Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);

// Equality within 0.00001 units: squared distance below 1e-10.
bool Approximately(const Vec3& a, const Vec3& b);
bool Approximately(float a, float b);

// Moves `current` toward `target` by at most `maxStep`, landing exactly on it once in reach.
Vec3 MoveToward(const Vec3& current, const Vec3& target, float maxStep);
float MoveToward(float current, float target, float maxStep);
// Turns direction `current` toward `target` by at most `maxRadians`, its length changing by at
// most `maxLengthDelta`.
Vec3 RotateToward(const Vec3& current, const Vec3& target, float maxRadians, float maxLengthDelta);
// Rotates `from` toward `to` by at most `maxDegrees`.
Quat RotateToward(const Quat& from, const Quat& to, float maxDegrees);

// Normalised linear blend, t clamped to [0, 1].
Quat Lerp(const Quat& a, const Quat& b, float t);
Quat Slerp(const Quat& a, const Quat& b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
float Lerp(float a, float b, float t);
float Clamp01(float v);
float Clamp(float v, float lo, float hi);
// Angle between two directions, in degrees [0, 180].
float Angle(const Vec3& a, const Vec3& b);
// Angle between two rotations, in degrees.
float Angle(const Quat& a, const Quat& b);
float Distance(const Vec3& a, const Vec3& b);
// Difference a - b wrapped into (-180, 180].
float DeltaAngle(float a, float b);
Vec3 Normalized(const Vec3& v);  // zero stays zero

}  // namespace Math
}  // namespace vx
