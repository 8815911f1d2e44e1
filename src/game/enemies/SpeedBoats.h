#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// A boat that circles a closed loop of waypoints for ever, turning toward each in turn.
class SpeedBoats : public Behaviour {
    VX_COMPONENT(SpeedBoats, Behaviour)
public:
    std::vector<Handle<Entity>> wayPointList;
    int currentWayPoint = 0;
    Handle<Entity> targetWayPoint;
    float speed = 4;
    float rotationSpeed = 10;  // radians per second

    void OnFrame() override;

private:
    RefCheck ref_;
};

}  // namespace vx::game
