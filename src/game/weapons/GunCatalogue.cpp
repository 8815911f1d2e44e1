/*
 * Answers questions about a gun from constant tables indexed by gun, and reads and writes the gun
 * preferences. Stats returns nothing where a gun has no row, while the damage lookups return a row
 * for every index, so a hit always has a value. Group leads from a gun to its crosshair and figure
 * codes.
 */
#include "game/weapons/GunCatalogue.h"

#include <array>

#include "game/core/PrefKeys.h"

namespace vx::game::GunCatalogue {

namespace {

// A row's position is the gun index, so the empty row must stay or guns 6 to 8 would move. Shop
// slots skip it: gun 4 is slot 5 and gun 6 is slot 6.
constexpr std::array<std::optional<GunStats>, kGunCount> kStats = {{
    GunStats{1, 30, 0.1f, 30, 30},
    GunStats{2, 40, 0.08f, 40, 26},
    GunStats{3, 55, 0.06f, 55, 22},
    GunStats{4, 70, 0.06f, 70, 22},
    GunStats{5, 85, 0.06f, 85, 22},
    std::nullopt,  // the launcher
    GunStats{6, 90, 0.1f, 90, 35},
    GunStats{7, 110, 0.1f, 110, 35},
    GunStats{8, 130, 0.1f, 130, 35},
}};

// Each pair is points taken, then hits that empty the bar: gun 0 takes 1 and needs 10 hits.
constexpr std::array<HitDamage, kGunCount> kSoldierBody = {
    {{1, 10}, {2, 5}, {3, 3.4f}, {3, 3.4f}, {3, 3.4f}, {5, 2}, {5, 2}, {5, 2}, {5, 2}}};
constexpr std::array<HitDamage, kGunCount> kHelicopter = {
    {{1, 500}, {2, 350}, {4, 250}, {4, 250}, {4, 250}, {25, 20}, {4, 250}, {4, 250}, {4, 250}}};
constexpr std::array<HitDamage, kGunCount> kTank = {
    {{15, 33.33f}, {20, 25}, {20, 25}, {20, 25}, {20, 25}, {25, 20}, {25, 20}, {25, 20}, {25, 20}}};

HitDamage Column(const std::array<HitDamage, kGunCount>& table, int gun) {
    // Index 12, for instance, reads gun 8's row.
    return IsGun(gun) ? table[gun] : table.back();
}

}  // namespace

bool IsGun(int gun) { return gun >= 0 && gun < kGunCount; }
bool IsEquippable(int gun) { return IsGun(gun) && gun != kLauncher; }

std::optional<GunStats> Stats(int gun) { return IsGun(gun) ? kStats[gun] : std::nullopt; }

std::optional<float> ScopeFov(int gun) {
    const std::optional<GunStats> s = Stats(gun);
    return s ? std::optional<float>(s->scopeFov) : std::nullopt;
}

GunGroup Group(int gun) {
    // Tested first because 5 is not above kLauncher and would come out as a rifle. Negative
    // indices do count as rifles.
    if (gun == kLauncher) return GunGroup::Launcher;
    return gun > kLauncher ? GunGroup::Heavy : GunGroup::Rifle;
}

std::string_view Crosshair(GunGroup group) {
    switch (group) {
        case GunGroup::Launcher: return "cursor2";
        case GunGroup::Heavy: return "cursor3";
        default: return "cursor1";
    }
}

PlayerCodes Codes(GunGroup group) {
    switch (group) {
        case GunGroup::Launcher: return {10, 11, std::nullopt, std::nullopt};
        case GunGroup::Heavy: return {20, 21, std::nullopt, 20};
        default: return {0, 0, 2, 0};
    }
}

HitDamage SoldierBody(int gun) { return gun >= 0 && gun <= 4 ? kSoldierBody[gun] : kSoldierBody.back(); }
HitDamage Helicopter(int gun) { return Column(kHelicopter, gun); }
HitDamage Tank(int gun) { return Column(kTank, gun); }

// Any stored text other than exactly "unlocked" counts as locked.
bool IsUnlocked(int gun) { return IsGun(gun) && Pref::gunUnlocked[gun].Get() == kUnlocked; }

void SetUnlocked(int gun, bool unlocked) {
    if (IsGun(gun)) Pref::gunUnlocked[gun].Set(unlocked ? kUnlocked : kLocked);
}

int StoredSelection() { return Pref::currentGunSelected.Get(); }
// Stored unchecked; GunOfThisLevel validates the value when a level starts.
void StoreSelection(int gun) { Pref::currentGunSelected.Set(gun); }
int ShopScrollIndex() { return Pref::gunindex.Get(); }
void StoreShopScrollIndex(int index) { Pref::gunindex.Set(index); }

}  // namespace vx::game::GunCatalogue
