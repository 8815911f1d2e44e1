#pragma once
// The gun whose damage the receivers take: the one the level's gun controller has selected.
#include "engine/World.h"

namespace vx::game::GunDamage {

// The gun index of the level's gun controller; false when the scene has no guns.
bool SelectedGun(const World& world, int& gun);

}  // namespace vx::game::GunDamage
