/*
 * Lets a vehicle look up a muzzle and fire it in one expression: a null from EnemyMuzzle goes
 * straight into FireMuzzle, whose false tells the caller that there was no gun. The functions keep
 * no state, and a missing sound object or HUD is passed over silently.
 */
#include "game/enemies/VehicleFire.h"

#include "engine/Random.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "game/aim/CameraShakeNew.h"
#include "game/core/PrefKeys.h"
#include "game/level/HUD.h"

namespace vx::game {

EnemyShoot* EnemyMuzzle(const Entity* e, bool below, bool includeInactive) {
    if (!e) return nullptr;
    return below ? e->GetComponentInChildren<EnemyShoot>(includeInactive) : e->GetComponent<EnemyShoot>();
}

bool FireMuzzle(EnemyShoot* muzzle) {
    if (!muzzle) return false;
    muzzle->Shoot();
    return true;
}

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
