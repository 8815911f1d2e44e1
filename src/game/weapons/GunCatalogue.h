#pragma once
// Every per-gun number of the game in one place. Guns are named by their index 0-8; 5 is the
// grenade launcher, which is lent once per level and never sold. The other guns form two groups
// that differ in crosshair, player-figure codes and reload animation: group 1 (0-4) and group 2
// (6-8). Nothing else in the game repeats these tables; it asks here.
#include <optional>
#include <string_view>

namespace vx::game {

enum class GunGroup { Rifle, Launcher, Heavy };  // group 1, the launcher, group 2

// Magazine, fire rate and scope of a gun; the launcher keeps the values of its scene object.
struct GunStats {
    int shopSlot;         // position in the shop, from 1
    int clipSize;         // Clip = ClipSize at level start
    float fireRate;       // seconds between shots
    int totalGunBullets;  // rounds one reload cycle puts into the gun
    float scopeFov;       // zoomed field of view, degrees
};

// What one bullet hit does to a target: hit points taken, and the number of hits that empty
// the target's on-screen health bar (each hit shrinks the bar by its width / barSteps).
struct HitDamage {
    float factor;
    float barSteps;
    bool operator==(const HitDamage&) const = default;
};

// Animation codes of the player figure (animator parameter "playerCount") for a group.
struct PlayerCodes {
    int idle;
    int firing;                     // while the fire button is held
    std::optional<int> reloadStart; // none: the group has no reload animation
    std::optional<int> reloadEnd;   // none: the launcher is put away instead
};

namespace GunCatalogue {

inline constexpr int kGunCount = 9;
inline constexpr int kLauncher = 5;
inline constexpr int kLauncherRounds = 3;  // the HUD counts the launcher's rounds against this

// 0-8, the launcher included.
bool IsGun(int gun);
// A gun the shop sells and a level can start with: 0-8 except the launcher.
bool IsEquippable(int gun);

// None for the launcher and for indices outside 0-8.
std::optional<GunStats> Stats(int gun);
std::optional<float> ScopeFov(int gun);

// 0-4 rifles, 5 the launcher, anything above 5 heavy (the codes of the firing controls treat
// every index above 4 that is not the launcher as group 2).
GunGroup Group(int gun);
// HUD crosshair object of a group: "cursor1", "cursor2" or "cursor3".
std::string_view Crosshair(GunGroup group);
PlayerCodes Codes(GunGroup group);

// Damage tables, read by the hit receivers. A soldier's body takes the last column's values for
// any index outside 0-4; helicopters and tanks take the last column's values for an index outside
// 0-8 (never produced by the shop, but a stored preference may hold anything).
HitDamage SoldierBody(int gun);
HitDamage Helicopter(int gun);
HitDamage Tank(int gun);

// Preferences owned by the catalogue.
inline constexpr std::string_view kUnlocked = "unlocked";
inline constexpr std::string_view kLocked = "locked";
bool IsUnlocked(int gun);              // "gunUnlocked" N holds "unlocked"
void SetUnlocked(int gun, bool unlocked);
int StoredSelection();                 // "currentGunSelected", as stored (may be a placeholder)
void StoreSelection(int gun);
int ShopScrollIndex();                 // "gunindex"
void StoreShopScrollIndex(int index);

}  // namespace GunCatalogue
}  // namespace vx::game
