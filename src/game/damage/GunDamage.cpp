#include "game/damage/GunDamage.h"

#include <array>

#include "game/aim/ByName.h"

namespace vx::game::GunDamage {

namespace {
constexpr int kGuns = 9;
constexpr std::array<Row, kGuns> kSoldierBody = {
    {{1, 10}, {2, 5}, {3, 3.4f}, {3, 3.4f}, {3, 3.4f}, {5, 2}, {5, 2}, {5, 2}, {5, 2}}};
constexpr std::array<Row, kGuns> kHelicopter = {
    {{1, 500}, {2, 350}, {4, 250}, {4, 250}, {4, 250}, {25, 20}, {4, 250}, {4, 250}, {4, 250}}};
constexpr std::array<Row, kGuns> kTank = {
    {{15, 33.33f}, {20, 25}, {20, 25}, {20, 25}, {20, 25}, {25, 20}, {25, 20}, {25, 20}, {25, 20}}};

bool Lookup(const std::array<Row, kGuns>& table, int gun, Row& row) {
    if (gun < 0 || gun >= kGuns) return false;
    row = table[gun];
    return true;
}
}  // namespace

Row SoldierBody(int gun) { return gun >= 0 && gun <= 4 ? kSoldierBody[gun] : kSoldierBody.back(); }
bool Helicopter(int gun, Row& row) { return Lookup(kHelicopter, gun, row); }
bool Tank(int gun, Row& row) { return Lookup(kTank, gun, row); }

bool SelectedGun(const World& world, int& gun) {
    Component* guns = nullptr;
    if (Component* level = byname::FindComponent(world, "GameManager"))
        guns = byname::ComponentOn(byname::ReadEntity(*level, "allPlayerGuns"), "CurrentGunHandling");
    if (!guns) guns = byname::FindComponent(world, "CurrentGunHandling");
    if (!guns) return false;
    const std::optional<int> selected = byname::ReadInt(*guns, "selectedGun");
    if (!selected) return false;
    gun = *selected;
    return true;
}

}  // namespace vx::game::GunDamage
