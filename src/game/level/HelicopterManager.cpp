#include "game/level/HelicopterManager.h"

#include "engine/Log.h"
#include "engine/Motion.h"
#include "engine/World.h"
#include "game/core/SceneFx.h"
#include "game/level/GameManager.h"

namespace vx::game {

Handle<HelicopterManager> HelicopterManager::_instance;

VX_DESCRIBE(HelicopterManager) {
    t.VX_FIELD(wayPointList)
        .VX_FIELD(area1TweenObj)
        .VX_FIELD(wayPointListArea2)
        .VX_FIELD(area2TweenObj)
        .VX_FIELD(wayPointListArea3)
        .VX_FIELD(area3TweenObj)
        .VX_FIELD(wayPointListArea4)
        .VX_FIELD(area4TweenObj)
        .VX_FIELD(wayPointListArea5)
        .VX_FIELD(area5TweenObj)
        .VX_FIELD(area)
        .VX_FIELD(totalAreas)
        .VX_FIELD(currentWayPoint)
        .VX_FIELD(targetWayPoint)
        .VX_FIELD(speed)
        .VX_FIELD(rotationSpeed)
        .VX_FIELD(reachedInArea)
        .VX_STATIC(_instance);
}

const std::vector<Handle<Entity>>& HelicopterManager::Route(int k) const {
    switch (k) {
        case 1: return wayPointList;
        case 2: return wayPointListArea2;
        case 3: return wayPointListArea3;
        case 4: return wayPointListArea4;
        default: return wayPointListArea5;
    }
}

const Handle<Entity>& HelicopterManager::HoverSpot(int k) const {
    switch (k) {
        case 1: return area1TweenObj;
        case 2: return area2TweenObj;
        case 3: return area3TweenObj;
        case 4: return area4TweenObj;
        default: return area5TweenObj;
    }
}

void HelicopterManager::OnCreate() {
    reachedInArea = false;
    _instance = this;
}

void HelicopterManager::OnFrame() {
    // Routes are tested in order within one frame, so the frame that arrives in area k also
    // takes the first step of route k + 1 (as the route tests below choose its first target).
    for (int k = 1; k <= kMaxAreas; ++k) {
        const auto& route = Route(k);
        if (area != k || currentWayPoint >= static_cast<int>(route.size())) continue;
        if (!targetWayPoint) targetWayPoint = route[currentWayPoint];
        FlightStep();
    }
}

void HelicopterManager::FlightStep() {
    Entity* target = targetWayPoint.get();
    if (!target) {
        ref_.Report(*this, "waypoint " + std::to_string(currentWayPoint) + " of route " + std::to_string(area),
                    "is not set");
        return;
    }
    if (Motion::SteerToward(transform(), target->transform().position(), speed, rotationSpeed, world().time().deltaTime)) {
        ++currentWayPoint;
        ChooseNextWayPoint();
    }
}

void HelicopterManager::ChooseNextWayPoint() {
    for (int k = 1; k <= kMaxAreas; ++k) {
        if (area != k) continue;
        const int length = static_cast<int>(Route(k).size());
        if (currentWayPoint < length) {
            targetWayPoint = Route(k)[currentWayPoint];
            if (k >= 2) Log::Info("in area {} now", k);
        } else if (currentWayPoint == length && static_cast<int>(totalAreas.size()) > k - 1) {
            // A route without an area group (the level has fewer areas) ends without arrival.
            Arrive(k);
        }
    }
}

void HelicopterManager::Arrive(int k) {
    GameManager::sendAlert = false;
    if (Entity* group = totalAreas[k - 1].get()) group->SetActive(true);
    else ref_.Report(*this, "totalAreas[" + std::to_string(k - 1) + "]", "is not set");
    area = k + 1;
    if (GameManager* gm = GameManager::_instance.get()) gm->currentArea += 1;
    else Log::Error("HelicopterManager: no level controller to count the arrival in area {}", k);
    currentWayPoint = 0;
    SetEnabled(false);
    if (k == 1) reachedInArea = true;
    if (k == 2) Log::Info("reached succefully in area 2");

    // The hover spot's world placement, applied as local values: the helicopter is expected
    // to be a scene root (or under a parent without offset).
    Entity* spot = ref_(*this, HoverSpot(k), "area" + std::to_string(k) + "TweenObj");
    if (!spot) return;
    fx::MoveTo(entity(), spot->transform().position(), 5.0f, Ease::OutExpo, /*local=*/true);
    fx::RotateTo(entity(), spot->transform().eulerAngles(), 5.0f, Ease::OutExpo, /*local=*/false);
}

}  // namespace vx::game
