/*
 * Converts points between world, viewport and screen pixels, and builds the matrices and rays for
 * one view. A world point goes through ToLocal into camera space, is divided by the view's half
 * extents, and then lands in the pixel rectangle; the reverse functions walk the same steps
 * backwards. Position and rotation are read from the transform on each call, and its scale is not
 * used. Depth passes through viewport and screen space unchanged, because the way back needs it.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "engine/Entity.h"
#include "engine/World.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderWorld.h"

namespace vx {

VX_DESCRIBE(Camera) {
    t.VX_FIELD(enabled)
        .VX_FIELD(fieldOfView)
        .VX_FIELD(nearClipPlane)
        .VX_FIELD(farClipPlane)
        .VX_FIELD(depth)
        .VX_FIELD(rect)
        .VX_FIELD(clearFlags)
        .VX_FIELD(clearColor)
        .VX_FIELD(cullingMask)
        .VX_FIELD(orthographic)
        .VX_FIELD(orthographicSize);
}

void Camera::OnActiveChanged(bool active) { RenderWorld::Track(*this, active); }
void Camera::OnDetached() { RenderWorld::Track(*this, false); }

Camera* Camera::Main() {
    const World* w = World::Current();
    return w ? Main(*w) : nullptr;
}

Camera* Camera::Main(const World& world) {
    const RenderWorld* rw = world.FindSystem<RenderWorld>();
    if (!rw) return nullptr;
    // The first match in the RenderWorld's list order wins; depth is not compared, so a second
    // tagged camera drawn on top does not take precedence.
    for (Camera* c : rw->cameras())
        if (c->enabled && c->entity()->tag == "MainCamera") return c;
    return nullptr;
}

Rect Camera::pixelRect() const {
    // Without an entity there is no world to ask, so the default screen size stands in. On a 1280
    // × 720 screen, rect {0.5, 0, 0.5, 1} gives {640, 0, 640, 720}.
    const float w = entity() ? static_cast<float>(Screen::Width(entity()->world())) : Screen::kDefaultWidth;
    const float h = entity() ? static_cast<float>(Screen::Height(entity()->world())) : Screen::kDefaultHeight;
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    const Rect p = pixelRect();
    // Written as a negated comparison so that NaN is caught along with zero and negative sizes;
    // the projections divide by this result.
    if (!(p.width > 0) || !(p.height > 0)) return 1.0f;
    return p.width / p.height;
}

Vec3 Camera::ToLocal(const Vec3& world) const {
    const Transform& t = transform();
    return glm::inverse(t.rotation()) * (world - t.position());
}

Vec3 Camera::FromLocal(const Vec3& local) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

namespace {
// A point in the camera's plane has no projection; a tiny depth of the same sign keeps the
// result finite.
float SafeDepth(float z) {
    if (std::fabs(z) >= 1e-6f) return z;
    return z < 0 ? -1e-6f : 1e-6f;
}
}  // namespace

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec3 local = ToLocal(world);
    const float a = aspect();
    Vec2 ndc;
    if (orthographic) {
        const float size = orthographicSize != 0 ? orthographicSize : 1e-6f;
        ndc = {local.x / (size * a), local.y / size};
    } else {
        // Half the view's height at depth 1. With 60 degrees it is about 0.577, so at depth 10 a
        // point 5.77 units up gets ndc.y = 1 and viewport y = 1. Behind the camera z is negative
        // and mirrors x and y, so callers must check the sign of the returned z.
        const float tanHalf = std::tan(fieldOfView * 0.5f * Math::kDeg2Rad);
        const float z = SafeDepth(local.z);
        ndc = {local.x / (z * tanHalf * a), local.y / (z * tanHalf)};
    }
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, local.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
    const float a = aspect();
    const Vec2 ndc{v.x * 2 - 1, v.y * 2 - 1};
    Vec3 local;
    if (orthographic) {
        local = {ndc.x * orthographicSize * a, ndc.y * orthographicSize, v.z};
    } else {
        const float tanHalf = std::tan(fieldOfView * 0.5f * Math::kDeg2Rad);
        // The half extents grow with v.z, so at v.z = 0 every viewport point collapses onto the
        // camera's own position.
        local = {ndc.x * v.z * tanHalf * a, ndc.y * v.z * tanHalf, v.z};
    }
    return FromLocal(local);
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    const Rect p = pixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    const Rect p = pixelRect();
    const float w = p.width != 0 ? p.width : 1e-6f;
    const float h = p.height != 0 ? p.height : 1e-6f;
    return {(s.x - p.x) / w, (s.y - p.y) / h, s.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(const Vec3& v) const {
    // The incoming v.z is ignored. Orthographic rays all run parallel to forward; perspective rays
    // fan out from the camera's position, which needs nearClipPlane above 0, since at 0 both
    // points coincide and leave no direction.
    const Vec3 onNear = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    if (orthographic) return {onNear, transform().forward()};
    return {onNear, Math::Normalized(onNear - transform().position())};
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

Mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // The translation applies first and the inverse rotation second, matching ToLocal; swapping
    // them would rotate about the world origin.
    return glm::mat4_cast(glm::inverse(t.rotation())) * glm::translate(Mat4(1), -t.position());
}

Mat4 Camera::ProjectionMatrix() const {
    const float a = aspect();
    if (orthographic)
        return glm::orthoLH_NO(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                               nearClipPlane, farClipPlane);
    return glm::perspectiveLH_NO(fieldOfView * Math::kDeg2Rad, a, nearClipPlane, farClipPlane);
}

}  // namespace vx
