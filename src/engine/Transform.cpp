#include "engine/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Entity.h"

namespace vx {

VX_DESCRIBE(Transform) {}

namespace {
uint64_t versionCounter = 1;
}  // namespace

uint64_t Transform::LatestVersion() { return versionCounter; }

Transform::~Transform() {
    if (watcher_) watcher_->TransformDestroyed(*this);
}

Transform* Transform::parentTransform() const {
    Entity* p = entity() ? entity()->parent() : nullptr;
    return p ? &p->transform() : nullptr;
}

void Transform::MarkDirty() {
    version_ = ++versionCounter;
    dirty_ = true;
    if (watcher_) watcher_->TransformChanged(*this);
    if (!entity()) return;
    // A dirty transform's whole subtree is dirty already (recomputing a child recomputes its
    // parent first), and its versions moved on when it became dirty, so whoever last read it
    // sees a new version either way. Posing many bones of one figure in a frame then costs one
    // walk of the figure, not one per bone.
    for (const auto& child : entity()->children())
        if (!child->transform().dirty_) child->transform().MarkDirty();
}

void Transform::Recompute() const {
    // translate * rotate * scale, written out: the same values as the three matrix products
    // for any finite placement, at a fraction of their cost (every moved entity comes here).
    Mat4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = glm::vec4(localPosition_, 1.0f);
    if (const Transform* p = parentTransform()) {
        world_ = p->localToWorld() * local;
        worldRotation_ = glm::normalize(p->rotation() * localRotation_);
        worldScale_ = p->lossyScale() * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) Recompute();
    return world_;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }
Quat Transform::rotation() const {
    if (dirty_) Recompute();
    return worldRotation_;
}
Vec3 Transform::lossyScale() const {
    if (dirty_) Recompute();
    return worldScale_;
}

void Transform::SetPosition(const Vec3& p) {
    if (const Transform* parent = parentTransform()) SetLocalPosition(parent->InverseTransformPoint(p));
    else SetLocalPosition(p);
}

void Transform::SetRotation(const Quat& q) {
    if (const Transform* parent = parentTransform()) SetLocalRotation(glm::inverse(parent->rotation()) * q);
    else SetLocalRotation(q);
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 d = target - position();
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(Math::LookRotation(d, worldUp));
}

void Transform::Rotate(const Vec3& degrees, bool worldSpace) {
    const Quat delta = Math::Euler(degrees);
    if (worldSpace) SetRotation(delta * rotation());
    else SetLocalRotation(localRotation_ * delta);
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1));
}

}  // namespace vx
