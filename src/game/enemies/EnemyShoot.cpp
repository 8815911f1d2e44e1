#include "game/enemies/EnemyShoot.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEmitter.h"

namespace vx::game {

VX_DESCRIBE(EnemyShoot) {
    t.VX_FIELD(player).VX_FIELD(range).VX_FIELD(bulletImpulse).VX_FIELD(onRange).VX_FIELD(projectile).VX_OP(Shoot);
}

void EnemyShoot::OnFrame() {
    Entity* target = ref_(*this, player, "player");
    if (!target) {
        onRange = false;
        return;
    }
    const Vec3 aimAt = target->transform().position();
    if (CertainlyOutOfRange(aimAt)) {
        onRange = false;
        return;
    }
    onRange = Math::Distance(transform().position(), aimAt) < range;
    if (onRange) transform().LookAt(aimAt);
}

namespace {

float Largest(const Vec3& v) { return std::max(std::max(std::fabs(v.x), std::fabs(v.y)), std::fabs(v.z)); }
// Not less than the length of v, without a root.
float Manhattan(const Vec3& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

}  // namespace

bool EnemyShoot::WalkToFigure(float& bound) {
    bound = 0;
    int kept = 0;
    const Transform* t = &transform();
    for (; t && t != figure_; t = t->parentTransform()) {
        if (kept < kChainKept) chain_[kept] = t;
        ++kept;
        const Vec3& p = t->localPosition();
        bound = std::sqrt(glm::dot(p, p)) + Largest(t->localScale()) * bound;
    }
    chainLength_ = t && kept <= kChainKept ? kept : 0;
    return t != nullptr;
}

bool EnemyShoot::CertainlyOutOfRange(const Vec3& aimAt) {
    if (!figureSought_) {
        figureSought_ = true;
        figure_ = nullptr;
        chainLength_ = 0;
        for (const Entity* e = entity()->parent(); e; e = e->parent()) {
            if (e->GetComponent<Animator>()) {
                figure_ = &e->transform();
                break;
            }
        }
    }
    if (!figure_) return false;
    // How far the muzzle can be from the figure's origin, in the figure's own frame: each part
    // places its child at its offset, turned and scaled by at most its largest scale. The walk
    // goes up the muzzle's live parents, so reaching the figure also says it is still there; and
    // the bound holds over any object above the muzzle, whatever it carries. The path last taken
    // is read as kept, link by link checked to be the live one (the muzzle's own transform
    // first), which is the same walk with the same sums; a link that no longer holds sends it up
    // the live parents again. A path longer than kChainKept is walked every time.
    // While the world's structure stays as it was when the path was last found to hold, no object
    // has changed parent or gone, so it still holds without its links being read.
    if (!world_) world_ = &world();
    const uint64_t structure = world_->structureVersion();
    bool held = chainLength_ > 0 && chain_[0] == &transform();
    for (int i = 0; i < chainLength_ && held && structure != chainStructure_; ++i)
        held = chain_[i]->parentTransform() == (i + 1 < chainLength_ ? chain_[i + 1] : figure_);
    float bound = 0;
    if (held) {
        for (int i = 0; i < chainLength_; ++i) {
            const Transform* t = chain_[i];
            const Vec3& p = t->localPosition();
            bound = std::sqrt(glm::dot(p, p)) + Largest(t->localScale()) * bound;
        }
    } else if (!WalkToFigure(bound)) {  // no longer inside that figure: look for the new one next frame
        figureSought_ = false;
        return false;
    }
    chainStructure_ = structure;
    // The figure's world matrix stretches an offset by no more than the root of the sum of the
    // squares of its 3 × 3 part, whatever the turns, scales and skews above it.
    const Mat4& m = figure_->localToWorld();
    const float stretch = std::sqrt(glm::dot(Vec3(m[0]), Vec3(m[0])) + glm::dot(Vec3(m[1]), Vec3(m[1])) +
                                    glm::dot(Vec3(m[2]), Vec3(m[2])));
    const Vec3 origin(m[3]);
    const float nearest = Math::Distance(origin, aimAt) - stretch * bound;
    // Room for the round-off of the exact test, which grows with the size of the coordinates.
    const float slack = 1e-3f + 1e-4f * (Manhattan(origin) + Manhattan(aimAt) + std::fabs(range));
    return nearest > range + slack;
}

void EnemyShoot::Shoot() {
    if (!onRange) return;
    if (projectile.name.empty()) {
        ref_.Report(*this, "projectile", "is not set");
        return;
    }
    const Vec3 forward = transform().forward();
    Entity* copy = world().Instantiate(projectile, transform().position() + forward, transform().rotation());
    if (!copy) {
        ref_.Report(*this, "projectile", "template '" + projectile.name + "' could not be made");
        return;
    }
    if (ParticleEmitter* flash = entity()->GetComponent<ParticleEmitter>()) flash->Emit(flash->burst);
    if (RigidBody* body = copy->GetComponent<RigidBody>()) body->AddForce(forward * bulletImpulse, ForceMode::Impulse);
    else ref_.Report(*this, "projectile", "template '" + projectile.name + "' has no RigidBody");
    world().Destroy(copy, kProjectileLifeTime);
}

}  // namespace vx::game
