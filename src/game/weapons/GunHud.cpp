/*
 * Finds the HUD or the player figure anew on each call, so no pointer is held from one call to the
 * next. Hud() and PlayerFigure() yield null as soon as one link of their chain is absent. The
 * setters then skip their write, while the readers return an empty string or 0, which a caller
 * cannot tell apart from a real empty label or a state at its very start.
 */
#include "game/weapons/GunHud.h"

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "game/core/SceneFx.h"
#include "game/level/GameManager.h"
#include "game/level/HUD.h"

namespace vx::game::gunhud {

// The HUD registers itself when it first runs, which is after the intro; until then the level
// controller knows it.
HUD* Hud() {
    if (HUD* hud = HUD::_instance.get()) return hud;
    const GameManager* gm = GameManager::_instance.get();
    Entity* e = gm ? gm->_hud.get() : nullptr;
    return e ? e->GetComponent<HUD>() : nullptr;
}

namespace {

// Knows just these three literal names. Any other name gives null, and ShowCrosshair then switches
// nothing.
Entity* Crosshair(const HUD& hud, std::string_view name) {
    if (name == "cursor1") return hud.cursor1.get();
    if (name == "cursor2") return hud.cursor2.get();
    if (name == "cursor3") return hud.cursor3.get();
    return nullptr;
}

void SetSprite(Entity* e, const std::string& sprite) {
    if (Image* image = e ? e->GetComponent<Image>() : nullptr) image->sprite = sprite;
}

Animator* PlayerFigure() {
    const GameManager* gm = GameManager::_instance.get();
    Entity* player = gm ? gm->mainPlayer.get() : nullptr;
    return player ? player->GetComponent<Animator>() : nullptr;
}

}  // namespace

std::string AmmoText(int shown, int total) { return fmt::format("{}/{}", shown, total); }

void SetAmmoText(int shown, int total) {
    if (HUD* hud = Hud()) fx::SetText(hud->bulletsText.get(), AmmoText(shown, total));
}

std::string AmmoTextShown() {
    const HUD* hud = Hud();
    return hud ? fx::Text(hud->bulletsText.get()) : std::string();
}

void ShowCrosshairOf(GunGroup group) {
    // All three groups are written whatever was shown before, so no earlier state has to be known.
    // For Launcher the calls pass false, true and false, in that order.
    for (GunGroup g : {GunGroup::Rifle, GunGroup::Launcher, GunGroup::Heavy})
        ShowCrosshair(GunCatalogue::Crosshair(g), g == group);
}

void ShowCrosshair(std::string_view name, bool on) {
    if (const HUD* hud = Hud())
        if (Entity* e = Crosshair(*hud, name)) e->SetActive(on);
}

void ShowLauncherSprites(bool launcher) {
    const HUD* hud = Hud();
    if (!hud) return;
    SetSprite(hud->shootButton.get(), launcher ? hud->granadeShoot : hud->bulletShoot);
    SetSprite(hud->weaponDisplay.get(), launcher ? hud->launcherDisplay : hud->gunDisplay);
}

void SetPlayerCode(int code) {
    if (Animator* a = PlayerFigure()) a->SetInteger("playerCount", code);
}

std::string PlayerState() {
    Animator* a = PlayerFigure();
    return a ? a->currentState() : std::string();
}

float PlayerTime() {
    Animator* a = PlayerFigure();
    return a ? a->normalizedTime() : 0.0f;
}

}  // namespace vx::game::gunhud
