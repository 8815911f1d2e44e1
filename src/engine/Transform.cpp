#include "engine/Transform.h"

#include <algorithm>
#include <cstring>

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

void Transform::SetParentTransform(Transform* parent) {
    if (parent_ == parent) return;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find(siblings.begin(), siblings.end(), this);
        if (it != siblings.end()) {
            *it = siblings.back();
            siblings.pop_back();
        }
    }
    parent_ = parent;
    if (parent) {
        // A leaf that missed changes above it is told of them from now on.
        if (parent->children_.empty()) parent->CatchUp();
        parent->children_.push_back(this);
    }
}

void Transform::ForgetChildren() {
    for (Transform* child : children_) child->parent_ = nullptr;
    children_.clear();
}

void Transform::CatchUp() {
    if (!dirty_ && Stale()) {
        version_ = ++versionCounter;
        dirty_ = true;
    }
}

void Transform::SetWatcher(TransformWatcher* w) {
    watcher_ = w;
    // A watched transform is told of changes above it from now on; one that learned of them only
    // when read may be out of date already, and must say so before the next change skips it.
    if (w) CatchUp();
}

void Transform::MarkDirty() {
    version_ = ++versionCounter;
    const bool wasDirty = dirty_;
    dirty_ = true;
    if (watcher_) watcher_->TransformChanged(*this);
    // A dirty transform's subtree is marked already: a child is recomputed only after its parent,
    // so none can be up to date below a dirty one, and their versions moved on when they were
    // marked, so whoever last read them sees a new version either way. Posing many bones of one
    // figure in a frame then costs one walk of the figure, not one per bone. Unwatched leaves see
    // this transform's new version when read.
    if (wasDirty) return;
    for (Transform* t : children_)
        if (!t->dirty_ && !t->LearnsOfChangesWhenRead()) t->MarkDirty();
}

namespace {
// Four floats in one register: the columns below are formed lane by lane with the same
// operations, in the same order, as glm's vec4 arithmetic, so the values are the same bit for bit.
using Lanes = float __attribute__((vector_size(16)));

Lanes Load(const Vec4& v) {
    Lanes l;
    std::memcpy(&l, &v, sizeof l);
    return l;
}
void Store(Vec4& v, Lanes l) { std::memcpy(&v, &l, sizeof l); }

// Rotation columns (w = 0) scaled, as translation × rotation × scale has them.
void LocalColumns(const Quat& rotation, const Vec3& scale, Lanes (&out)[3]) {
    const glm::mat3 r = glm::mat3_cast(rotation);
    for (int c = 0; c < 3; ++c) {
        const Lanes column = {r[c][0], r[c][1], r[c][2], 0.0f};
        out[c] = column * scale[c];
    }
}
}  // namespace

void Transform::Recompute() const {
    Lanes local[3];
    LocalColumns(localRotation_, localScale_, local);
    if (const Transform* p = parent_) {
        if (p->Stale()) p->Recompute();
        parentSeen_ = p->version_;
        // parent × local for matrices whose last rows are (0, 0, 0, 1); the terms left out are zeros.
        const Lanes p0 = Load(p->world_[0]), p1 = Load(p->world_[1]), p2 = Load(p->world_[2]);
        const Lanes p3 = Load(p->world_[3]);
        for (int c = 0; c < 3; ++c) Store(world_[c], p0 * local[c][0] + p1 * local[c][1] + p2 * local[c][2]);
        const Vec3& t = localPosition_;
        Store(world_[3], p0 * t.x + p1 * t.y + p2 * t.z + p3);
        worldRotation_ = glm::normalize(p->worldRotation_ * localRotation_);
        worldScale_ = p->worldScale_ * localScale_;
    } else {
        for (int c = 0; c < 3; ++c) Store(world_[c], local[c]);
        world_[3] = Vec4(localPosition_, 1);
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
    inverseValid_ = false;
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

void Transform::SetPosition(const Vec3& p) {
    if (const Transform* parent = parent_) SetLocalPosition(parent->InverseTransformPoint(p));
    else SetLocalPosition(p);
}

void Transform::SetRotation(const Quat& q) {
    if (const Transform* parent = parent_) SetLocalRotation(glm::inverse(parent->rotation()) * q);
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
    const Mat4& m = localToWorld();
    if (!inverseValid_) {
        if (!inverse_) inverse_ = std::make_unique<Mat4>();
        *inverse_ = glm::inverse(m);
        inverseValid_ = true;
    }
    return Vec3(*inverse_ * Vec4(world, 1));
}

}  // namespace vx
