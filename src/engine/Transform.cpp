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

void Transform::SetWatcher(TransformWatcher* w) {
    watcher_ = w;
    // A watched transform is told of changes above it from now on; one that learned of them only
    // when read may be out of date already, and must say so before the next change skips it.
    if (w && !dirty_ && Stale()) {
        version_ = ++versionCounter;
        dirty_ = true;
    }
}

bool Transform::LearnsOfChangesWhenRead() const {
    return !watcher_ && entity() && entity()->children().empty();
}

bool Transform::Stale() const {
    if (dirty_) return true;
    const Transform* p = parentTransform();
    return p && p->version_ != parentSeen_;
}

void Transform::MarkDirty() {
    version_ = ++versionCounter;
    dirty_ = true;
    if (watcher_) watcher_->TransformChanged(*this);
    if (!entity()) return;
    // A dirty transform's subtree is dirty already (recomputing a child recomputes its parent
    // first), and its versions moved on when it became dirty, so whoever last read it sees a new
    // version either way. Posing many bones of one figure in a frame then costs one walk of the
    // figure, not one per bone. Unwatched leaves see this transform's new version when read.
    for (const auto& child : entity()->children()) {
        Transform& t = child->transform();
        if (!t.dirty_ && !t.LearnsOfChangesWhenRead()) t.MarkDirty();
    }
}

namespace {
// Translation × rotation × scale, written out: the full products of the three matrices come to the
// same values (their other terms are zeros and ones) at several times the work.
Mat4 LocalMatrix(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1);
    return m;
}

// parent × local for matrices whose last rows are (0, 0, 0, 1); the terms left out are zeros.
Mat4 AffineProduct(const Mat4& parent, const Mat4& local) {
    Mat4 m;
    for (int c = 0; c < 3; ++c)
        m[c] = parent[0] * local[c][0] + parent[1] * local[c][1] + parent[2] * local[c][2];
    m[3] = parent[0] * local[3][0] + parent[1] * local[3][1] + parent[2] * local[3][2] + parent[3];
    return m;
}
}  // namespace

void Transform::Recompute() const {
    const Mat4 local = LocalMatrix(localPosition_, localRotation_, localScale_);
    if (const Transform* p = parentTransform()) {
        if (p->Stale()) p->Recompute();
        parentSeen_ = p->version_;
        world_ = AffineProduct(p->world_, local);
        worldRotation_ = glm::normalize(p->worldRotation_ * localRotation_);
        worldScale_ = p->worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

const Mat4& Transform::localToWorld() const {
    if (Stale()) Recompute();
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
    if (Stale()) Recompute();
    return worldRotation_;
}
Vec3 Transform::lossyScale() const {
    if (Stale()) Recompute();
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
