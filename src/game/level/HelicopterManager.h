#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// Flies the player's helicopter along the route to the next area while enabled; on arrival it
// switches that area's enemies on, clears the alert, counts the area and switches itself off.
class HelicopterManager : public Behaviour {
    VX_COMPONENT(HelicopterManager, Behaviour)
public:
    static constexpr int kMaxAreas = 5;

    std::vector<Handle<Entity>> wayPointList;
    Handle<Entity> area1TweenObj;
    std::vector<Handle<Entity>> wayPointListArea2;
    Handle<Entity> area2TweenObj;
    std::vector<Handle<Entity>> wayPointListArea3;
    Handle<Entity> area3TweenObj;
    std::vector<Handle<Entity>> wayPointListArea4;
    Handle<Entity> area4TweenObj;
    std::vector<Handle<Entity>> wayPointListArea5;
    Handle<Entity> area5TweenObj;
    int area = 1;
    std::vector<Handle<Entity>> totalAreas;
    int currentWayPoint = 0;
    Handle<Entity> targetWayPoint;
    float speed = 4;
    float rotationSpeed = 10;
    bool reachedInArea = false;

    static Handle<HelicopterManager> _instance;

    void OnCreate() override;
    void OnFrame() override;

    // Route k (1-based) and its hover spot.
    const std::vector<Handle<Entity>>& Route(int k) const;
    const Handle<Entity>& HoverSpot(int k) const;

private:
    void FlightStep();
    void ChooseNextWayPoint();
    void Arrive(int k);

    RefCheck ref_;
};

}  // namespace vx::game
