#include "game/enemies/BlobShadow.h"

#include <algorithm>
#include <cmath>

#include "engine/Entity.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"

namespace vx::game {
namespace {

bool Within(const Entity* e, const Entity* root) {
    for (; e; e = e->parent())
        if (e == root) return true;
    return false;
}

// A passed-through collider is left behind by this much before the ray goes on.
constexpr float kPassThrough = 1e-4f;
// Triggers and own colliders passed through before giving up on finding ground.
constexpr int kMaxPassThroughs = 16;

}  // namespace

VX_DESCRIBE(BlobShadow) { t.VX_FIELD(radius).VX_FIELD(length).VX_FIELD(opacity).VX_FIELD(reach); }

float BlobShadow::OpacityAt(float height) const {
    if (reach <= 0) return 0;
    return std::clamp(opacity, 0.0f, 1.0f) * std::clamp(1.0f - height / reach, 0.0f, 1.0f);
}

BlobShadow::Ground BlobShadow::FindGround(PhysicsWorld* physics, const Entity& figure, const Vec3& start) const {
    Ground ground;
    if (!physics) return ground;
    const Vec3 down(0, -1, 0);
    // Nearest hits, one after another: a ray starting inside a collider does not meet it, so each
    // one passed through is left behind and the ray goes on below it.
    float travelled = 0;
    const float total = reach + kRayStart;
    for (int pass = 0; pass <= kMaxPassThroughs && travelled <= total; ++pass) {
        const std::optional<RaycastHit> hit =
            physics->Raycast(start + down * travelled, down, total - travelled, Layers::kDefaultRaycast);
        if (!hit) return ground;
        const Collider* c = hit->collider.get();
        if (c && !c->isTrigger && !Within(hit->entity.get(), &figure)) {
            ground.found = true;
            ground.point = hit->point;
            ground.normal = Math::Normalized(hit->normal);
            ground.collider = hit->collider;
            ground.version = c->transform().version();
            return ground;
        }
        travelled += hit->distance + kPassThrough;
    }
    return ground;
}

bool BlobShadow::FollowGround(const Vec3& start, Vec3& point) const {
    const Vec3& n = ground_.normal;
    if (!ground_.found || n.y < 1e-3f) return false;
    const Vec3& p = ground_.point;
    const float y = p.y - (n.x * (start.x - p.x) + n.z * (start.z - p.z)) / n.y;
    const float below = start.y - y;
    if (below < 0 || below > reach + kRayStart) return false;
    point = Vec3(start.x, y, start.z);
    return true;
}

bool BlobShadow::GroundChanged() const {
    if (!ground_.found) return false;
    const Collider* c = ground_.collider.get();
    return !c || c->transform().version() != ground_.version;
}

void BlobShadow::OnLateFrame() {
    if (!world_) world_ = &world();  // an entity stays in the world it was made in
    // While the world's structure stays as it was, no component has gone and no object has
    // changed parent: the disc and the figure (the parent, found through the transforms, which
    // name the same objects as the entities) are those found then, and no entity is read.
    const uint64_t structure = world_->structureVersion();
    if (structure != structureSeen_) {
        structureSeen_ = structure;
        MeshRenderer* found = disc_.get();
        if (!found && (found = entity()->GetComponent<MeshRenderer>())) disc_ = found;
        discKept_ = found;
        parentKept_ = transform().parentTransform();
    }
    MeshRenderer* disc = discKept_;
    if (!disc) return;
    Transform& me = transform();
    const Transform* parentTransform = parentKept_;
    const Transform& figureTransform = parentTransform ? *parentTransform : me;
    const Vec3 feet = figureTransform.position();
    // The periodic casts of all shadows fall in the same frames: a ray brings the physics world's
    // moved colliders up to date first, which is the dear part, and is then done once for all.
    const auto tick = static_cast<int64_t>(std::floor(world_->time().time / kRecastSeconds));
    const bool due = !cast_ || tick != castTick_ || Math::Distance(feet, castFrom_) > kRecastShare * radius ||
                     GroundChanged();
    if (!due && figureTransform.version() == figureSeen_) return;  // nothing moved: the disc lies as it was laid

    const Vec3 start = feet + Vec3(0, kRayStart, 0);
    Vec3 point{0};
    if (due || (ground_.found && !FollowGround(start, point))) {
        // Found once it is there: systems stay as long as their world.
        if (!physics_) physics_ = world_->FindSystem<PhysicsWorld>();
        ground_ = FindGround(physics_, *figureTransform.entity(), start);
        point = ground_.point;
        castTick_ = tick;
        cast_ = true;
        castFrom_ = feet;
    }
    figureSeen_ = figureTransform.version();

    const float alpha = ground_.found ? OpacityAt(std::max(0.0f, feet.y - point.y)) : 0.0f;
    disc->enabled = alpha > 0;
    if (!disc->enabled) return;
    const Vec3& normal = ground_.normal;
    me.SetPosition(point + normal * kLift);
    // The disc's turn and size follow from the figure's turn and scale and the ground's normal
    // alone: a figure walking straight on flat ground keeps them, and they are left as they are.
    const Quat figureTurn = figureTransform.rotation();
    const Vec3 parentScale = parentTransform ? parentTransform->lossyScale() : Vec3(1);
    if (laid_ && parentTransform && figureTurn == laidTurn_ && normal == laidNormal_ && parentScale == laidScale_ &&
        radius == laidRadius_ && length == laidLength_ && me.localRotation() == laidLocalTurn_ &&
        me.localScale() == laidLocalScale_) {
        disc->material().color.a = alpha;
        return;
    }
    // The quad faces along -z with its height along y: lay it on the ground, facing up along the
    // normal, its height along the figure's heading (a fallen figure's heading points into the
    // ground: then its up axis, which lies along it).
    Vec3 heading{0};
    for (const Vec3& axis : {figureTransform.forward(), figureTransform.up(), Vec3(0, 0, 1), Vec3(1, 0, 0)}) {
        heading = axis - normal * glm::dot(axis, normal);
        if (glm::dot(heading, heading) > 0.01f) break;
    }
    heading = Math::Normalized(heading);
    me.SetRotation(glm::quat_cast(glm::mat3(glm::cross(normal, heading), heading, -normal)));
    const Vec3 size(2 * radius, length > 0 ? length : 2 * radius, 1);
    me.SetLocalScale(size / glm::max(glm::abs(parentScale), Vec3(1e-4f)));
    laid_ = true;
    laidTurn_ = figureTurn;
    laidNormal_ = normal;
    laidScale_ = parentScale;
    laidRadius_ = radius;
    laidLength_ = length;
    laidLocalTurn_ = me.localRotation();
    laidLocalScale_ = me.localScale();
    disc->material().color.a = alpha;
}

}  // namespace vx::game
