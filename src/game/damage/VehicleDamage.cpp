/*
 * Holds the damage arithmetic of vehicles as free functions on the caller's own fields. FromGun
 * must run before BarStep, which divides by the step count that FromGun fills in.
 */
#include "game/damage/VehicleDamage.h"

#include "game/damage/GunDamage.h"
#include "game/damage/HealthBarInset.h"

namespace vx::game::VehicleDamage {

void FromGun(const World& world, Table table, int& healthDecreaseFactor, float& healthBarDecreaseValueWidth) {
    int gun = 0;
    if (!GunDamage::SelectedGun(world, gun) || !GunCatalogue::IsGun(gun)) return;
    const HitDamage row = table(gun);
    healthDecreaseFactor = static_cast<int>(row.factor);
    healthBarDecreaseValueWidth = row.barSteps;
}

void BarStep(const GUITexture* bar, float healthBarDecreaseValueWidth, float& healthBarDecreaseValue) {
    // A bar 100 wide with 20 steps loses 5 a hit; a zero count would divide by zero, so the old
    // step stays.
    if (bar && healthBarDecreaseValueWidth > 0) healthBarDecreaseValue = bar->pixelInset.width / healthBarDecreaseValueWidth;
}

bool Take(int& objectHealth, int healthDecreaseFactor, GUITexture* bar, float healthBarDecreaseValue, int weight) {
    objectHealth -= weight * healthDecreaseFactor;
    if (bar) HealthBarInset::Shrink(*bar, healthBarDecreaseValue * static_cast<float>(weight));
    // The extra point can be the last: 11 points at factor 10 drop to 1, then to 0, and the
    // vehicle is spent.
    if (objectHealth >= 1) --objectHealth;
    return objectHealth <= 0;
}

}  // namespace vx::game::VehicleDamage
