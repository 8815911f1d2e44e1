#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// Runs its object once along a list of waypoints and stops at the last one.
class EnemyWayPoints : public Behaviour {
    VX_COMPONENT(EnemyWayPoints, Behaviour)
public:
    bool isRunRandomly = false;
    int speed = 0;
    std::vector<Handle<Entity>> wayPointList;
    Handle<Entity> targetWayPoint;
    float rotationSpeed = 10;
    int currentWayPoint = 0;

    void OnFrame() override;

private:
    RefCheck ref_;
};

}  // namespace vx::game
