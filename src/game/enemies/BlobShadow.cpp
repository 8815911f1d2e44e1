#include "game/enemies/BlobShadow.h"

#include <algorithm>

#include "engine/Entity.h"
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

}  // namespace

VX_DESCRIBE(BlobShadow) { t.VX_FIELD(radius).VX_FIELD(length).VX_FIELD(opacity).VX_FIELD(reach); }

float BlobShadow::OpacityAt(float height) const {
    if (reach <= 0) return 0;
    return std::clamp(opacity, 0.0f, 1.0f) * std::clamp(1.0f - height / reach, 0.0f, 1.0f);
}

void BlobShadow::OnLateFrame() {
    MeshRenderer* disc = entity()->GetComponent<MeshRenderer>();
    if (!disc) return;
    const Entity* figure = entity()->parent() ? entity()->parent() : entity();
    const Vec3 feet = figure->transform().position();
    const Vec3 start = feet + Vec3(0, kRayStart, 0);
    const RaycastHit* ground = nullptr;
    PhysicsWorld* physics = world().FindSystem<PhysicsWorld>();
    if (physics) physics->RaycastAll(start, Vec3(0, -1, 0), reach + kRayStart, Layers::kDefaultRaycast, hits_);
    else hits_.clear();
    for (const RaycastHit& h : hits_) {
        const Collider* c = h.collider.get();
        if (!c || c->isTrigger || Within(h.entity.get(), figure)) continue;
        if (!ground || h.distance < ground->distance) ground = &h;
    }
    const float alpha = ground ? OpacityAt(std::max(0.0f, feet.y - ground->point.y)) : 0.0f;
    disc->enabled = alpha > 0;
    if (!disc->enabled) return;
    const Vec3 normal = Math::Normalized(ground->normal);
    transform().SetPosition(ground->point + normal * kLift);
    // The quad faces along -z with its height along y: lay it on the ground, facing up along the
    // normal, its height along the figure's heading (a fallen figure's heading points into the
    // ground: then its up axis, which lies along it).
    Vec3 heading{0};
    for (const Vec3& axis : {figure->transform().forward(), figure->transform().up(), Vec3(0, 0, 1), Vec3(1, 0, 0)}) {
        heading = axis - normal * glm::dot(axis, normal);
        if (glm::dot(heading, heading) > 0.01f) break;
    }
    heading = Math::Normalized(heading);
    transform().SetRotation(glm::quat_cast(glm::mat3(glm::cross(normal, heading), heading, -normal)));
    const Vec3 parentScale = entity()->parent() ? entity()->parent()->transform().lossyScale() : Vec3(1);
    const Vec3 size(2 * radius, length > 0 ? length : 2 * radius, 1);
    transform().SetLocalScale(size / glm::max(glm::abs(parentScale), Vec3(1e-4f)));
    disc->material().color.a = alpha;
}

}  // namespace vx::game
