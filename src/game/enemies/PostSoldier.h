#pragma once
#include "engine/Routine.h"
#include "game/enemies/Soldier.h"

namespace vx::game {

// Waits until the alert, runs to his post, turns to his firing heading there and fires his
// cycle for good: the rifleman and the hide-and-shoot soldier, who differ only in the cycle.
class PostSoldier : public Soldier {
    VX_COMPONENT(PostSoldier, Soldier)
public:
    Handle<Entity> target;
    int speed = 0;
    float distance = 0;
    bool isAlert = false;
    bool isRunning = false;
    bool isReached = false;
    float yRot = 0;
    float shootStartTime = 0;

    static constexpr float kArrivalDistance = 1.0f;

    void OnCreate() override;
    void OnFrame() override;

    void HurtAndShootAgain();
    virtual Routine StartShooting() = 0;

protected:
    PostSoldier() = default;
};

}  // namespace vx::game
