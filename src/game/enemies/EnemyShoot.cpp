#include "game/enemies/EnemyShoot.h"

#include "engine/World.h"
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
    onRange = Math::Distance(transform().position(), aimAt) < range;
    if (onRange) transform().LookAt(aimAt);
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
