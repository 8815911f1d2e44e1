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
// World values are cached and recomputed when this transform or an ancestor changes.
//
// Only the transforms that are watched, and those above them, are told of a change above them
// as it happens (marked): the parts of a figure that nobody watches (limbs, meshes, the muzzle)
// find out when read, by comparing their parent's version, and a part whose parent is not told
// either asks up the tree to the nearest one that is. Moving a soldier so marks its bones down to
// its two colliders, not its whole skeleton. A transform that is not told moves its version on
// when it is brought up to date, so those below it see it. The told children are kept at the front
// of children_, so marking never looks at the others. A transform that is out of date already
// has every told one below it marked, so a second change before the next read costs no walk.
// A read brings the chain above up to date from the top down in one pass; reading a position,
// rotation or scale leaves the matrix's turned columns of the transform read (not of its
// ancestors) until the matrix itself is asked for: a collider's placement needs none of them.
//
// Laid out in cache lines: transforms start on a line (ObjectArena::AllocateOnLine, in the same
// stream as their entity and components, unlike an over-aligned type, which the general heap
// placed far from its entity: BM_CrowdWithBullets/20000 ran three times slower so). The first
// line holds the component's own fields and the children; the second everything a change writes
// and a staleness check reads (locals, version, parent, the parent's version seen, watcher); the
// third the matrix's turned columns; the fourth its position, the world rotation and scale and
// the local scale. Posing a bone touches one line; bringing a collider's placement up to date
// reads and writes two, an inner part's three.
class Transform : public Component {
    VX_COMPONENT(Transform, Component)
public:
    ~Transform() override;
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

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
        if (MayBeStale()) Update(false);
        return Vec3(world_[3]);
    }
    Quat rotation() const {
        if (MayBeStale()) Update(false);
        return worldRotation_;
    }
    Vec3 eulerAngles() const { return Math::ToEuler(rotation()); }
    // Product of the scales up the tree (ignores skew, as rotated scaled parents would give).
    Vec3 lossyScale() const {
        if (MayBeStale()) Update(false);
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
        if (MayBeStale() || columnsStale_) Update(true);
        return world_;
    }
    Transform* parentTransform() const { return parent_; }

    // Moves on with every change of this transform's world values: at once for a change of its
    // own, and of an ancestor while the transform is watched or has a watched transform below
    // it; for the others, once they are read (physics skips unchanged placements by it).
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
    // parentSeen_ of a transform changed since its world values were computed (no version is 0).
    static constexpr uint64_t kChanged = 0;
    // parentSeen_ of an up-to-date root (no version is this).
    static constexpr uint64_t kRootSeen = ~uint64_t{0};

    void MarkDirty();
    void NotePoseWrite() {
        if (poseWord_) PoseWord(poseWord_) |= uint64_t{1} << poseBit_;
    }
    bool Changed() const { return parentSeen_ == kChanged; }
    // Out of date; exact for a root and for a transform whose parent is told of changes.
    bool Stale() const { return parent_ ? parent_->version_ != parentSeen_ : parentSeen_ == kChanged; }
    // Out of date, or it cannot say without asking further up.
    bool MayBeStale() const {
        const Transform* p = parent_;
        return p ? p->version_ != parentSeen_ || !p->toldOfChanges_ : parentSeen_ == kChanged;
    }
    // This transform and those above it are told of changes from now on: each says first whether
    // it is out of date already, from the top down, before the next change skips it.
    void BeTold();
    void Promote(Transform& child);
    void RemoveChild(Transform& child);
    void SwapChildren(size_t a, size_t b);
    void ChildrenChanged() { firstChild_ = children_.empty() ? nullptr : children_[0]; }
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

    // First line, after the component's fields: read by marking only when it walks on.
    std::vector<Transform*> children_;  // the child entities' transforms, those told first
    // children_[0] kept beside the list: most told transforms of a figure have one told child,
    // which marking then reaches without reading the list.
    Transform* firstChild_ = nullptr;

    // Second line: a change, a marking and a staleness check.
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localPosition_{0};
    uint32_t told_ : 31 = 0;            // how many of children_ are told of changes
    uint32_t toldOfChanges_ : 1 = 1;    // marked as changes above happen (roots count as told)
    mutable uint64_t version_ = 1;
    Transform* parent_ = nullptr;          // the parent entity's transform
    mutable uint64_t parentSeen_ = kChanged;  // the parent's version the world values are from
    TransformWatcher* watcher_ = nullptr;

    // Third line: the inverse, then the matrix's turned columns, its position starting the
    // fourth line, so a placement read without the columns (a collider's) touches two lines.
    // The inverse of world_, for parents that place their children by world position (a
    // patrol's walker under a fixed area): formed once per placement, not once per call.
    mutable std::unique_ptr<Mat4> inverse_;
    uint32_t slot_ = 0;  // where this transform is in its parent's children_
    uint32_t poseWord_ = 0;
    alignas(16) mutable Mat4 world_{1};

    // Fourth line, after the matrix's position.
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};
    Vec3 localScale_{1};
    // The first three columns of world_ are behind its position, rotation and scale.
    mutable bool columnsStale_ = false;
    mutable bool inverseValid_ = false;
    uint8_t poseBit_ = 0;

    static uint64_t* poseWords_;
};

}  // namespace vx
