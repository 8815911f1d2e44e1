/*
 * Steers a boat toward its current waypoint each frame and moves on to the next, wrapping at the
 * end, when SteerToward answers true. targetWayPoint is kept between frames and refilled from the
 * list when empty.
 */
#include "game/enemies/SpeedBoats.h"

#include <string>

#include "engine/Motion.h"
#include "engine/World.h"

namespace vx::game {

VX_DESCRIBE(SpeedBoats) {
    t.VX_FIELD(wayPointList).VX_FIELD(currentWayPoint).VX_FIELD(targetWayPoint).VX_FIELD(speed).VX_FIELD(rotationSpeed);
}

void SpeedBoats::OnFrame() {
    const int count = static_cast<int>(wayPointList.size());
    if (count == 0) {
        ref_.Report(*this, "wayPointList", "is empty");
        return;
    }
    // A loop edited down to fewer points must not leave the index past its end.
    if (currentWayPoint < 0 || currentWayPoint >= count) currentWayPoint = 0;
    if (!targetWayPoint) targetWayPoint = wayPointList[currentWayPoint];
    Entity* target = ref_(*this, targetWayPoint, "wayPointList[" + std::to_string(currentWayPoint) + "]");
    if (!target) return;
    if (Motion::SteerToward(transform(), target->transform().position(), speed, rotationSpeed, world().time().deltaTime)) {
        // With four points, index 3 is followed by (3 + 1) % 4 = 0.
        currentWayPoint = (currentWayPoint + 1) % count;
        targetWayPoint = wayPointList[currentWayPoint];
    }
}

}  // namespace vx::game
