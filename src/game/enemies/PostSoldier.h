#pragma once
#include "engine/Routine.h"
#include "game/enemies/AlertSoldier.h"

namespace vx::game {

// Waits until the alert, runs to his post, turns to his firing heading there and fires his
// cycle for good: the rifleman and the hide-and-shoot soldier, who differ only in the cycle.
class PostSoldier : public AlertSoldier {
    VX_COMPONENT(PostSoldier, AlertSoldier)
public:
    Handle<Entity> target;

    static constexpr float kArrivalDistance = 1.0f;

    void OnCreate() override;
    void OnFrame() override;

    void HurtAndShootAgain();
    virtual Routine StartShooting() = 0;

protected:
    PostSoldier() = default;
};

}  // namespace vx::game
