/*
 * Finds the gun controller and its selection by type and field names, first through the level's
 * manager and then anywhere in the world.
 */
#include "game/damage/GunDamage.h"

#include "engine/ByTypeName.h"

namespace vx::game::GunDamage {

bool SelectedGun(const World& world, int& gun) {
    Component* guns = nullptr;
    if (Component* level = byname::FindComponent(world, "GameManager"))
        guns = byname::ComponentOn(byname::ReadEntity(*level, "allPlayerGuns"), "CurrentGunHandling");
    // Also reached when the manager exists but gives no controller.
    if (!guns) guns = byname::FindComponent(world, "CurrentGunHandling");
    if (!guns) return false;
    const std::optional<int> selected = byname::ReadInt(*guns, "selectedGun");
    if (!selected) return false;
    gun = *selected;
    return true;
}

}  // namespace vx::game::GunDamage
