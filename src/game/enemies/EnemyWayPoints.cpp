/*
 * Steers toward one waypoint at a time and takes the next when SteerToward returns true.
 * currentWayPoint is the index and targetWayPoint the handle actually steered to, so a change to
 * one needs the other to match.
 */
#include "game/enemies/EnemyWayPoints.h"

#include "engine/Motion.h"
#include "engine/World.h"

namespace vx::game {

VX_DESCRIBE(EnemyWayPoints) {
    t.VX_FIELD(isRunRandomly)
        .VX_FIELD(speed)
        .VX_FIELD(wayPointList)
        .VX_FIELD(targetWayPoint)
        .VX_FIELD(rotationSpeed)
        .VX_FIELD(currentWayPoint);
}

void EnemyWayPoints::OnFrame() {
    const int count = static_cast<int>(wayPointList.size());
    // Also covers an empty list, before anything is indexed.
    if (currentWayPoint >= count) return;
    if (!targetWayPoint) targetWayPoint = wayPointList[currentWayPoint];
    if (!isRunRandomly) return;
    Entity* waypoint = ref_(*this, targetWayPoint, "wayPointList[" + std::to_string(currentWayPoint) + "]");
    // A waypoint that does not resolve holds the run here; it is not skipped.
    if (!waypoint) return;
    if (!Motion::SteerToward(transform(), waypoint->transform().position(), speed, rotationSpeed,
                             world().time().deltaTime))
        return;
    ++currentWayPoint;
    if (currentWayPoint < count) {
        targetWayPoint = wayPointList[currentWayPoint];
    } else {
        // The run ends on the last waypoint and never starts again by itself.
        currentWayPoint = 0;
        isRunRandomly = false;
    }
}

}  // namespace vx::game
