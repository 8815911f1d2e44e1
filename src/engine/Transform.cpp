#include "engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/Entity.h"
#include "engine/ObjectArena.h"

namespace vx {

VX_DESCRIBE(Transform) {}

// Four lines from the start of the one it begins on (see the class comment).
static_assert(sizeof(Transform) <= 4 * ObjectArena::kLine);

namespace {
uint64_t versionCounter = 1;
}  // namespace

uint64_t Transform::LatestVersion() { return versionCounter; }

namespace {
// Pose words and those given back; word 0 is a spare that no one owns. Never destroyed: a
// transform or an animator may end during static destruction.
struct PoseWords {
    std::vector<uint64_t> words = std::vector<uint64_t>(1);
    std::vector<uint32_t> free;
};
PoseWords& Words() {
    static PoseWords* words = new PoseWords;
    return *words;
}
}  // namespace

constinit uint64_t* Transform::poseWords_ = nullptr;  // set with the first word

uint32_t Transform::NewPoseWord() {
    PoseWords& w = Words();
    uint32_t word;
    if (w.free.empty()) {
        word = static_cast<uint32_t>(w.words.size());
        w.words.push_back(0);
        poseWords_ = w.words.data();
    } else {
        word = w.free.back();
        w.free.pop_back();
        w.words[word] = 0;
    }
    return word;
}

void Transform::FreePoseWord(uint32_t word) {
    if (word != 0 && word < Words().words.size()) Words().free.push_back(word);
}

Transform::~Transform() {
    NotePoseWrite();
    if (watcher_) watcher_->TransformDestroyed(*this);
}

void* Transform::operator new(size_t size) { return ObjectArena::AllocateOnLine(size); }
void Transform::operator delete(void* p, size_t size) { ObjectArena::ReleaseOnLine(p, size); }

void Transform::SetParentTransform(Transform* parent) {
    if (parent_ == parent) return;
    if (parent_) parent_->RemoveChild(*this);
    parent_ = parent;
    if (!parent) {
        toldOfChanges_ = true;
        return;
    }
    slot_ = static_cast<uint32_t>(parent->children_.size());
    parent->children_.push_back(this);
    // Told if it must hear of changes as they happen; its own children are then told or not
    // already. The caller marks it changed.
    const bool told = watcher_ || told_ > 0;
    toldOfChanges_ = told;
    if (told) {
        parent->BeTold();
        parent->Promote(*this);
    }
    parent->ChildrenChanged();
}

void Transform::SwapChildren(size_t a, size_t b) {
    std::swap(children_[a], children_[b]);
    children_[a]->slot_ = static_cast<uint32_t>(a);
    children_[b]->slot_ = static_cast<uint32_t>(b);
}

void Transform::Promote(Transform& child) {
    if (child.slot_ < told_) return;
    SwapChildren(child.slot_, told_);
    told_ = told_ + 1;
    ChildrenChanged();
}

void Transform::RemoveChild(Transform& child) {
    size_t i = child.slot_;
    if (i >= children_.size() || children_[i] != &child) return;
    if (i < told_) {  // the last told child takes its place, the last child that one's
        told_ = told_ - 1;
        SwapChildren(i, told_);
        i = told_;
    }
    SwapChildren(i, children_.size() - 1);
    children_.pop_back();
    ChildrenChanged();
}

void Transform::ForgetChildren() {
    for (Transform* child : children_) {
        child->parent_ = nullptr;
        child->toldOfChanges_ = true;
    }
    children_.clear();
    told_ = 0;
    firstChild_ = nullptr;
}

void Transform::BeTold() {
    if (toldOfChanges_) return;
    // Not a root (roots are told), and stays told: telling one that need not hear is harmless.
    parent_->BeTold();
    // The parent is told now, and said first whether it missed a change, so this is exact.
    if (!Changed() && Stale()) {
        version_ = ++versionCounter;
        parentSeen_ = kChanged;
    }
    toldOfChanges_ = true;
    parent_->Promote(*this);
}

void Transform::SetWatcher(TransformWatcher* w) {
    watcher_ = w;
    // A watched transform is told of changes above it from now on; one that learned of them only
    // when read may be out of date already, and must say so before the next change skips it.
    if (w) BeTold();
}

void Transform::MarkDirty() {
    version_ = ++versionCounter;
    const bool wasChanged = Changed();
    parentSeen_ = kChanged;
    if (watcher_) watcher_->TransformChanged(*this);
    // A changed transform's told subtree is marked already: a child is recomputed only after its
    // parent, so none can be up to date below a changed one, and their versions moved on when
    // they were marked, so whoever last read them sees a new version either way. Posing many
    // bones of one figure in a frame then costs one walk of the figure, not one per bone. Those
    // not told see this transform's new version when read.
    if (wasChanged || told_ == 0) return;
    // Each child's first line (its children, read if it walks on) is asked for with its second
    // (read first), and the other told children's lines before the walk goes down the first.
    const uint32_t n = told_;
    Transform* const* rest = n > 1 ? children_.data() : nullptr;
    for (uint32_t i = 1; i < n; ++i) {
        __builtin_prefetch(rest[i]);
        __builtin_prefetch(&rest[i]->localRotation_);
    }
    Transform* first = firstChild_;
    __builtin_prefetch(first);
    if (!first->Changed()) first->MarkDirty();
    for (uint32_t i = 1; i < n; ++i)
        if (Transform* t = rest[i]; !t->Changed()) t->MarkDirty();
}

namespace {
// Four floats in one register: the values below are formed lane by lane with the same
// operations, in the same order, as glm's scalar and vector arithmetic, so they are the same
// bit for bit (a - b is a + (-b) exactly, and products and sums do not depend on their order).
using Lanes = float __attribute__((vector_size(16)));
using LaneBits = int32_t __attribute__((vector_size(16)));

Lanes Load(const Vec4& v) {
    Lanes l;
    std::memcpy(&l, &v, sizeof l);
    return l;
}
void Store(Vec4& v, Lanes l) { std::memcpy(&v, &l, sizeof l); }
// x, y, z, w in the lanes, as glm keeps them.
static_assert(sizeof(Quat) == sizeof(Lanes) && offsetof(Quat, x) == 0 && offsetof(Quat, w) == 12);
Lanes Load(const Quat& q) {
    Lanes l;
    std::memcpy(&l, &q, sizeof l);
    return l;
}
void Store(Quat& q, Lanes l) { std::memcpy(&q, &l, sizeof l); }

template <int A, int B, int C, int D>
Lanes Pick(Lanes v) {
    return __builtin_shufflevector(v, v, A, B, C, D);
}

// p * q as glm forms it: w = pw qw - px qx - py qy - pz qz, x = pw qx + px qw + py qz - pz qy...
Lanes Product(Lanes p, Lanes q) {
    const LaneBits wSign = {0, 0, 0, INT32_MIN};
    const Lanes first = Pick<3, 3, 3, 3>(p) * q;
    const auto second = reinterpret_cast<LaneBits>(Pick<0, 1, 2, 0>(p) * Pick<3, 3, 3, 0>(q)) ^ wSign;
    const auto third = reinterpret_cast<LaneBits>(Pick<1, 2, 0, 1>(p) * Pick<2, 0, 1, 1>(q)) ^ wSign;
    const Lanes fourth = Pick<2, 0, 1, 2>(p) * Pick<1, 2, 0, 2>(q);
    return first + reinterpret_cast<Lanes>(second) + reinterpret_cast<Lanes>(third) - fourth;
}

// glm::normalize: the length from (ww + xx) + (yy + zz), then each lane times its inverse.
Lanes Normalized(Lanes q) {
    const Lanes squares = q * q;
    const float length = std::sqrt((squares[3] + squares[0]) + (squares[1] + squares[2]));
    if (length <= 0.0f) return Lanes{0, 0, 0, 1};
    return q * (1.0f / length);
}

constexpr int kChainLength = 16;
}  // namespace

void Transform::Update(bool columns) const {
    // This transform and the ancestors that may be out of date, nearest first: up to the first
    // told one that is up to date (or the root), then formed from the top down.
    const Transform* chain[kChainLength];
    int n = 0;
    for (const Transform* t = this;;) {
        chain[n++] = t;
        // Written below if out of date: asked for while the chain above is still being found.
        __builtin_prefetch(&t->world_, 1);
        __builtin_prefetch(&t->worldRotation_, 1);
        const Transform* p = t->parent_;
        if (!p) break;
        if (p->toldOfChanges_ && !p->Stale()) {
            if (p->columnsStale_) p->FormColumns();
            break;
        }
        if (n == kChainLength) {  // deeper than any figure: the rest first, the same way
            p->Update(true);
            break;
        }
        t = p;
    }
    // Each is exact once its parent is up to date: a told parent's version moved on as it was
    // marked, one not told moves its version on when recomputed.
    while (--n > 0) {
        const Transform* t = chain[n];
        if (t->Stale()) t->Recompute(true);
        else if (t->columnsStale_) t->FormColumns();
    }
    if (Stale()) Recompute(columns);
    else if (columns && columnsStale_) FormColumns();
}

void Transform::Recompute(bool columns) const {
    const Lanes q = Load(localRotation_);
    if (const Transform* p = parent_) {
        parentSeen_ = p->version_;
        // parent × local for matrices whose last rows are (0, 0, 0, 1); the terms left out are zeros.
        const Lanes p0 = Load(p->world_[0]), p1 = Load(p->world_[1]), p2 = Load(p->world_[2]);
        const Vec3& t = localPosition_;
        Store(world_[3], p0 * t.x + p1 * t.y + p2 * t.z + Load(p->world_[3]));
        Store(worldRotation_, Normalized(Product(Load(p->worldRotation_), q)));
        worldScale_ = p->worldScale_ * localScale_;
    } else {
        parentSeen_ = kRootSeen;
        world_[3] = Vec4(localPosition_, 1);
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    // Those below that are not told see the change by this version.
    if (!toldOfChanges_) version_ = ++versionCounter;
    inverseValid_ = false;
    if (columns) FormColumns();
    else columnsStale_ = true;
}

void Transform::FormColumns() const {
    // Rotation columns scaled, as translation × rotation × scale has them.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    float local[3][3];
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) local[c][k] = r[c][k] * localScale_[c];
    if (const Transform* p = parent_) {
        const Lanes p0 = Load(p->world_[0]), p1 = Load(p->world_[1]), p2 = Load(p->world_[2]);
        for (int c = 0; c < 3; ++c) Store(world_[c], p0 * local[c][0] + p1 * local[c][1] + p2 * local[c][2]);
    } else {
        for (int c = 0; c < 3; ++c) world_[c] = Vec4(local[c][0], local[c][1], local[c][2], 0.0f * localScale_[c]);
    }
    columnsStale_ = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    NotePoseWrite();
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    Store(localRotation_, Normalized(Load(q)));
    NotePoseWrite();
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    NotePoseWrite();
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
