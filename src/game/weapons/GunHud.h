#pragma once
// What the guns show: the HUD's ammunition text, crosshairs and shoot/weapon sprites, and the
// player figure's animation codes. Reached through the level's singletons; in a scene without
// a HUD or a player figure each step does nothing.
#include <string>
#include <string_view>

#include "game/weapons/GunCatalogue.h"

namespace vx::game {
class HUD;
}

namespace vx::game::gunhud {

// The level's HUD, also before it has first run; null in a scene without one.
HUD* Hud();

// "shown/total", for example 29/30.
std::string AmmoText(int shown, int total);
void SetAmmoText(int shown, int total);
std::string AmmoTextShown();

// Shows the crosshair of `group` and hides the other two.
void ShowCrosshairOf(GunGroup group);
void ShowCrosshair(std::string_view name, bool on);

// The shoot button and the weapon display: grenade and launcher sprites, or the gun's.
void ShowLauncherSprites(bool launcher);

// The player figure: animator parameter "playerCount", its current state and that state's
// normalised time.
void SetPlayerCode(int code);
std::string PlayerState();
float PlayerTime();

}  // namespace vx::game::gunhud
