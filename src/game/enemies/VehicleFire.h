#pragma once
// What the armed vehicles share: their guns' emitters, the heavy gun's report, the random pause
// between shells, and a heavy hit on the player.
#include "engine/Entity.h"
#include "game/enemies/EnemyShoot.h"

namespace vx::game {

// The first enemy muzzle on `e` (with `below`, also on its descendants, inactive ones only with
// `includeInactive`); null when none.
EnemyShoot* EnemyMuzzle(const Entity* e, bool below, bool includeInactive = false);
// Fires that muzzle once (it launches only with the player in range); false when there is none.
bool FireMuzzle(EnemyShoot* muzzle);
// The report of a heavy gun: the audio source of the object named "tankShoot", with sound on.
void PlayTankShoot(const World& world);
// The pause before the next shell: whole seconds, 4 to 7.
int DrawShootPause();
// A heavy shell or burst landing: the main camera shakes and the player loses `health`.
void HeavyHitOnPlayer(const World& world, float health);

}  // namespace vx::game
