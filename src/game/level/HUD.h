#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// The in-level overlay; applies enemy hits to the player's health.
class HUD : public Behaviour {
    VX_COMPONENT(HUD, Behaviour)
public:
    Handle<Entity> healthBar;
    Handle<Entity> bloodSplatter;
    std::string bulletShoot;
    std::string granadeShoot;
    std::string gunDisplay;
    std::string launcherDisplay;
    Handle<Entity> weaponDisplay;
    Handle<Entity> shootButton;
    Handle<Entity> zoomBtn;
    Handle<Entity> gunChangeButton;
    Handle<Entity> cursor1;
    Handle<Entity> cursor2;
    Handle<Entity> cursor3;
    Handle<Entity> bulletsText;

    static Handle<HUD> _instance;

    void OnCreate() override;
    void OnStart() override;

    void HurtPlayer(float hurtValue);
    void DisableBlood();

    // Fades the blood splatter (skipped, with an error once, when the HUD has none).
    void FadeSplatter(float alpha, float seconds);
    // Splatter alpha for a health value.
    static float SplatterAlpha(float health);

private:
    RefCheck ref_;
};

}  // namespace vx::game
