/*
 * Drives the train and the sequence of enemy groups. A timed call starts the ride and raises the
 * alert; OnFrame then moves the train toward target. An enemy's removal leads to CheckTargets,
 * which on a cleared group disables this behaviour, so that the train halts, sends the helicopter
 * to its next place and schedules ActivateArea. That call shows the next group, resumes the ride
 * and only then advances currentArea.
 */
#include "game/enemies/TrainMovement.h"

#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "game/core/SceneFx.h"
#include "game/level/GameManager.h"

namespace vx::game {

int TrainMovement::enemyCount = 0;

VX_DESCRIBE(TrainMovement) {
    t.VX_FIELD(target)
        .VX_FIELD(speed)
        .VX_FIELD(reachTime)
        .VX_FIELD(Helicopter)
        .VX_FIELD(jeep)
        .VX_STATIC(enemyCount)
        .VX_FIELD(allTargetList)
        .VX_FIELD(allPositionsList)
        .VX_FIELD(allEnemies)
        .VX_FIELD(currentArea)
        .VX_FIELD(smoothPosition)
        .VX_FIELD(smoothRotation)
        .VX_OP(ActivateTrain)
        .VX_OP(ActivateArea)
        .VX_OP(CheckTargets);
}

void TrainMovement::OnCreate() {
    speed = 0;
    Schedule("ActivateTrain", reachTime);
    // The count is static and outlives the scene, so a new train clears what the last one left.
    enemyCount = 0;
    currentArea = 1;
}

void TrainMovement::ActivateTrain() {
    GameManager::sendAlert = true;
    speed = 10;
    Entity* heli = ref_(*this, Helicopter, "Helicopter");
    if (!heli) return;
    heli->SetParent(entity(), /*keepWorld=*/true);
    // A slide still running would fight the ride.
    Tween::StopAll(heli);
}

void TrainMovement::OnFrame() {
    Entity* end = ref_(*this, target, "target");
    if (!end) return;
    Transform& me = transform();
    const Vec3 goal = end->transform().position();
    const Vec3 before = me.position();
    const float step = speed * world().time().deltaTime;
    if (before == goal && step < 0) {
        // Standing on the end, "away from it" has no direction of its own: back along the way in.
        me.SetPosition(before + heading_ * step);
    } else {
        me.SetPosition(Math::MoveToward(before, goal, step));
    }
    const Vec3 moved = me.position() - before;
    // Only forward steps set the heading, so it still points inward while the train backs away.
    if (step > 0 && glm::dot(moved, moved) > 0) heading_ = glm::normalize(moved);
    // At the end of the track 10 becomes -10, which sends the train backwards from the next frame;
    // the speed test keeps the subtraction from repeating.
    if (Math::Distance(me.position(), goal) == 0 && speed > 0) speed -= 20;
}

int TrainMovement::TargetOf(int area) {
    if (area >= 1 && area <= static_cast<int>(allTargetList.size())) return allTargetList[area - 1];
    ref_.Report(*this, "allTargetList[" + std::to_string(area - 1) + "]", "is missing");
    return -1;
}

void TrainMovement::CheckTargets() {
    const int groupTarget = TargetOf(currentArea);
    // currentArea is 1-based for allTargetList but doubles as the 0-based index of the next group:
    // in area 1, allTargetList[0] is the goal and allEnemies[1] is released. With three entries in
    // allEnemies, area 3 has no group left to release and nothing is scheduled.
    if (groupTarget >= 0 && enemyCount >= groupTarget && currentArea < static_cast<int>(allEnemies.size())) {
        // The group appears three seconds before the helicopter's slide ends: a slide of 8 seconds
        // gives a delay of 5.
        Schedule("ActivateArea", smoothPosition - 3);
        SetEnabled(false);
        MoveHelicopterTo(currentArea - 1);
        Log::Info("++++++++current area is  {}", currentArea);
        enemyCount = 0;
    }
    if (currentArea == 2)
        if (Entity* car = ref_(*this, jeep, "jeep")) car->SetActive(true);
    if (groupTarget >= 0) {
        Log::Info("current target is {}", groupTarget);
        Log::Info("ememy count is {}", enemyCount);
    }
}

void TrainMovement::MoveHelicopterTo(int entry) {
    Entity* heli = ref_(*this, Helicopter, "Helicopter");
    const std::string field = "allPositionsList[" + std::to_string(entry) + "]";
    if (entry >= static_cast<int>(allPositionsList.size())) {
        ref_.Report(*this, field, "is missing");
        return;
    }
    Entity* spot = ref_(*this, allPositionsList[entry], field);
    if (!heli || !spot) return;
    fx::MoveTo(heli, spot->transform().position(), smoothPosition, Ease::Linear, /*local=*/false);
    fx::RotateTo(heli, spot->transform().eulerAngles(), smoothRotation, Ease::Linear, /*local=*/false);
}

void TrainMovement::ActivateArea() {
    const std::string field = "allEnemies[" + std::to_string(currentArea) + "]";
    if (currentArea < static_cast<int>(allEnemies.size())) {
        if (Entity* group = ref_(*this, allEnemies[currentArea], field)) group->SetActive(true);
    } else {
        ref_.Report(*this, field, "is missing");
    }
    SetEnabled(true);
    currentArea += 1;
    GameManager::sendAlert = true;
}

}  // namespace vx::game
