#pragma once
// Keeps an enemy's health bar over the enemy on screen, and off it while the enemy is out of
// sight (behind a building, or behind the camera). Bars are authored for a 1280 × 800 screen and
// scaled to the real one once, when the bar is made.
#include "engine/Behaviour.h"
#include "engine/Entity.h"
#include "game/damage/HealthBarCamera.h"

namespace vx::game {

class EnemyHealth : public Behaviour {
    VX_COMPONENT(EnemyHealth, Behaviour)
public:
    Handle<Entity> target;  // the point on the enemy the bar follows; the bar stays when it is gone
    Vec3 wantedPos{0};      // last viewport position of the bar
    float DivideX = 0;
    float DivideY = 0;
    float DivideWidth = 0;
    float DivideHeight = 0;
    float ScreenWidth = 1280;
    float ScreenHeight = 800;

    void OnCreate() override;
    void OnFrame() override;
    void OnLateFrame() override;

    void SetUIResolution();

private:
    void ShowBar(bool inView);
    HealthBarCamera& Cameras();
    World& GameWorld();

    // What every frame reads, beside the fields above: the look, read only with a camera, last.
    bool reportedNoCamera_ = false;
    bool hiddenFromView_ = false;
    bool placed_ = false;  // placed this frame: its sight is looked at in the late step
    HealthBarCamera* cameras_ = nullptr;
    World* world_ = nullptr;  // the entity's, which it never leaves
    HealthBarCamera::Look look_;
};

}  // namespace vx::game
