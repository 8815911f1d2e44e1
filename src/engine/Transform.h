#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace vx {

class Transform;

// Told of changes of a transform it watches as they happen: of each of its own, and of the first
// change above it since it was last read (from then until read again it is out of date, and
// further changes above it add nothing to know). Told of the transform's end too.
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
// visit every part of it (the children to tell are kept ahead of those leaves, which marking never
// looks at). A transform that is out of date already has everything below it marked, so a second
// change before the next read costs no walk at all. A read brings the chain above up to date from
// the top down in one pass; reading a position, rotation or scale leaves the matrix's turned
// columns of the transform read (not of its ancestors) until the matrix itself is asked for: a
// collider's placement needs none of them.
//
// Not over-aligned: an aligned allocation per transform put transforms far from their entities
// and made a crowd of 20,000 moving bodies three times slower (BM_CrowdWithBullets/20000).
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

    // Position, rotation and scale are brought up to date without the world matrix's turned
    // columns, which only a read of the matrix (or of a child's placement) forms.
    Vec3 position() const {
        if (Stale()) Update(false);
        return Vec3(world_[3]);
    }
    Quat rotation() const {
        if (Stale()) Update(false);
        return worldRotation_;
    }
    Vec3 eulerAngles() const { return Math::ToEuler(rotation()); }
    // Product of the scales up the tree (ignores skew, as rotated scaled parents would give).
    Vec3 lossyScale() const {
        if (Stale()) Update(false);
        return worldScale_;
    }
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

    const Mat4& localToWorld() const {
        if (Stale() || columnsStale_) Update(true);
        return world_;
    }
    Transform* parentTransform() const { return parent_; }

    // Bumped on every change of this transform, and of an ancestor while the transform is watched
    // or has children; lets physics skip unchanged placements.
    uint64_t version() const { return version_; }
    // The newest version handed out to any transform; unchanged means no transform changed.
    static uint64_t LatestVersion();
    // One watcher a transform (the physics world of its colliders and body); null for none.
    void SetWatcher(TransformWatcher* w);
    TransformWatcher* watcher() const { return watcher_; }

    // The bones an animator poses tell it which of them other code moved, without it reading
    // them: every write of this transform's local values, and its end, sets bit `bit` of pose
    // word `word` (owned by the animator's PoseWatch). Word 0 is no one's. A transform left
    // holding a word given back sets a bit that at worst makes some pose look at its bones again.
    void SetPoseWord(uint32_t word, uint8_t bit) {
        poseWord_ = word;
        poseBit_ = bit;
    }
    uint32_t poseWord() const { return poseWord_; }
    uint8_t poseBit() const { return poseBit_; }
    static uint32_t NewPoseWord();         // all bits clear
    static void FreePoseWord(uint32_t word);
    static uint64_t& PoseWord(uint32_t word) { return poseWords_[word]; }

private:
    friend class Entity;
    friend class World;
    void MarkDirty();
    void NotePoseWrite() {
        if (poseWord_) PoseWord(poseWord_) |= uint64_t{1} << poseBit_;
    }
    // Changes above this leaf are found when it is read, not told to it (see the class comment).
    bool LearnsOfChangesWhenRead() const { return !watcher_ && children_.empty(); }
    // Children that must be told of changes are kept at the front of children_, so that marking
    // does not visit the leaves that learn when read.
    void Promote(Transform& child);
    void RemoveChild(Transform& child);
    void SwapChildren(size_t a, size_t b);
    // The cached world values are out of date.
    bool Stale() const { return dirty_ || (parent_ && parent_->version_ != parentSeen_); }
    // A leaf that learned of changes only when read says it is out of date, before it starts to
    // rely on being told (it gains a watcher or a child).
    void CatchUp();
    // Brings the world values up to date, from the topmost out-of-date ancestor down, with or
    // without this transform's turned columns (the ancestors' are always formed: the children's
    // placements need them).
    void Update(bool columns) const;
    // The world values from the parent's, which are up to date.
    void Recompute(bool columns) const;
    void FormColumns() const;
    // Kept by Entity and World as the entity joins, leaves or changes parent.
    void SetParentTransform(Transform* parent);
    // The entity is going with everything below it: no links are kept to what goes.
    void ForgetChildren();

    // What marking reads of a child first, then what the staleness check reads.
    mutable bool dirty_ = true;
    // The first three columns of world_ are behind its position, rotation and scale.
    mutable bool columnsStale_ = false;
    uint8_t poseBit_ = 0;
    uint32_t poseWord_ = 0;
    TransformWatcher* watcher_ = nullptr;
    std::vector<Transform*> children_;  // the child entities' transforms, those told first
    uint32_t told_ = 0;                  // how many of children_ are told of changes (not leaves)
    uint32_t slot_ = 0;                  // where this transform is in its parent's children_
    Transform* parent_ = nullptr;        // the parent entity's transform
    uint64_t version_ = 1;
    mutable uint64_t parentSeen_ = 0;  // the parent's version when the world values were computed

    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};
    // The inverse of world_, for parents that place their children by world position (a
    // patrol's walker under a fixed area): formed once per placement, not once per call.
    mutable std::unique_ptr<Mat4> inverse_;
    mutable bool inverseValid_ = false;

    static uint64_t* poseWords_;
};

}  // namespace vx
