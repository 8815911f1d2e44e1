#include "game/enemies/VehicleFire.h"

#include "engine/Random.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "game/aim/CameraShakeNew.h"
#include "game/core/ByType.h"
#include "game/core/PrefKeys.h"
#include "game/level/HUD.h"

namespace vx::game {

// Muzzles belong to the soldiers' fire; they are reached by their descriptor, as bindings are.
Behaviour* EnemyMuzzle(const Entity* e, bool below, bool includeInactive) {
    return FindBehaviour(e, "EnemyShoot", below, includeInactive);
}

bool FireMuzzle(Behaviour* muzzle) { return muzzle && muzzle->Call("Shoot"); }

void PlayTankShoot(const World& world) {
    if (Pref::soundKey.Get() != 0) return;
    if (Entity* report = world.Find("tankShoot"))
        if (auto* source = report->GetComponent<AudioSource>()) source->Play();
}

int DrawShootPause() { return Random::Range(4, 8); }

void HeavyHitOnPlayer(const World& world, float health) {
    CameraShakeNew::ShakeForHeavyAttack(world);
    if (HUD* hud = HUD::_instance.get()) hud->HurtPlayer(health);
}

}  // namespace vx::game
