#pragma once
// Tanks and enemy helicopters take damage the same way, from a bullet or a grenade: the gun's
// damage times the hit's weight off the points and the bar, one point more while any are
// left, and a blast when none are left and the vehicle still fights.
#include "engine/World.h"
#include "engine/render/GUITexture.h"
#include "game/weapons/GunCatalogue.h"

namespace vx::game::VehicleDamage {

using Table = HitDamage (*)(int gun);

// The selected gun's damage and bar steps from `table`; nothing changes for an unknown gun.
void FromGun(const World& world, Table table, int& healthDecreaseFactor, float& healthBarDecreaseValueWidth);
// Bar step: the bar's width over the hits that empty it.
void BarStep(const GUITexture* bar, float healthBarDecreaseValueWidth, float& healthBarDecreaseValue);
// `weight` hits' worth of damage (1 for a bullet); true when no points are left.
bool Take(int& objectHealth, int healthDecreaseFactor, GUITexture* bar, float healthBarDecreaseValue, int weight);

}  // namespace vx::game::VehicleDamage
