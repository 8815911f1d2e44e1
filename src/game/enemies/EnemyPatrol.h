#pragma once
#include "engine/Motion.h"
#include "game/enemies/PatrollingSoldier.h"

namespace vx::game {

// Patrols between two posts until the alert; then stands, turns to its heading and fires
// bursts for good.
class EnemyPatrol : public PatrollingSoldier {
    VX_COMPONENT(EnemyPatrol, PatrollingSoldier)
public:
    int speed = 0;
    int rotationSpeed = 0;
    float yRot = 0;
    bool isAlert = false;
    float shootStartTime = 2;

    static constexpr float kArrivalDistance = 1.0f;

    void OnCreate() override;
    void OnFrame() override;

    void HurtAndShootAgain();
    Routine StartShooting();

private:
    Motion::HeadingBlend heading_;
};

}  // namespace vx::game
