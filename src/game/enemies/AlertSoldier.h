#pragma once
#include "game/enemies/Soldier.h"

namespace vx::game {

// A soldier who waits for the alert and may run to a post before he fires: the state that the
// machine gunner and the post soldiers keep alike (the post is each kind's own field).
class AlertSoldier : public Soldier {
    VX_COMPONENT(AlertSoldier, Soldier)
public:
    int speed = 0;
    float distance = 0;
    bool isAlert = false;
    bool isRunning = false;
    bool isReached = false;
    float yRot = 0;
    float shootStartTime = 0;

protected:
    AlertSoldier() = default;
};

}  // namespace vx::game
