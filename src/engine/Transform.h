#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace vx {

class Transform;

// Told of every change of a transform it watches (its own or an ancestor's), as it happens,
// and of the transform's end.
class TransformWatcher {
public:
    virtual void TransformChanged(Transform& t) = 0;
    virtual void TransformDestroyed(Transform& t) = 0;

protected:
    ~TransformWatcher() = default;
};

// Placement of an entity: local position, rotation and scale relative to its parent.
// World values are cached and recomputed when this transform or an ancestor changes. A change
// marks the transforms below it at once, except leaves that nobody watches (meshes, muzzles, the
// parts of a figure): those compare their parent's version when read, so moving a figure does not
// visit every part of it.
class Transform : public Component {
    VX_COMPONENT(Transform, Component)
public:
    ~Transform() override;

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return Math::ToEuler(localRotation_); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Math::Euler(degrees)); }
    void SetLocalScale(const Vec3& s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return Math::ToEuler(rotation()); }
    // Product of the scales up the tree (ignores skew, as rotated scaled parents would give).
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Math::Euler(degrees)); }

    Vec3 forward() const { return rotation() * Math::kForward; }
    Vec3 right() const { return rotation() * Math::kRight; }
    Vec3 up() const { return rotation() * Math::kUp; }

    void LookAt(const Vec3& target, const Vec3& worldUp = Math::kUp);
    // Rotates by Euler angles about the transform's own axes, or about the world's.
    void Rotate(const Vec3& degrees, bool worldSpace = false);
    void Translate(const Vec3& delta, bool worldSpace = false);

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    const Mat4& localToWorld() const;
    Transform* parentTransform() const;

    // Bumped on every change of this transform, and of an ancestor while the transform is watched
    // or has children; lets physics skip unchanged placements.
    uint64_t version() const { return version_; }
    // The newest version handed out to any transform; unchanged means no transform changed.
    static uint64_t LatestVersion();
    // One watcher a transform (the physics world of its colliders and body); null for none.
    void SetWatcher(TransformWatcher* w);
    TransformWatcher* watcher() const { return watcher_; }

private:
    friend class Entity;
    friend class World;
    void MarkDirty();
    // Changes above this leaf are found when it is read, not told to it (see the class comment).
    bool LearnsOfChangesWhenRead() const;
    // The cached world values are out of date.
    bool Stale() const;
    void Recompute() const;

    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};
    mutable bool dirty_ = true;
    uint64_t version_ = 1;
    mutable uint64_t parentSeen_ = 0;  // the parent's version when the world values were computed
    TransformWatcher* watcher_ = nullptr;
};

}  // namespace vx
