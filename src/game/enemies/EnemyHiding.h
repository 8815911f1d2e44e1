#pragma once
#include <vector>

#include "game/enemies/PatrollingSoldier.h"

namespace vx::game {

// Patrols until the alert, sprints to a first firing spot, fires a cycle with a duck into
// cover, then runs a route to the next cover spot, slides into it and fires again, cycling
// through up to three routes.
class EnemyHiding : public PatrollingSoldier {
    VX_COMPONENT(EnemyHiding, PatrollingSoldier)
public:
    static constexpr int kRoutes = 3;

    Handle<Entity> runningTarget;
    float speed = 0;
    float rotationSpeed = 0;
    float yRot = 0;
    bool isAlert = false;
    bool isReached = false;
    int area = 1;
    int currentWayPoint = 0;
    Handle<Entity> targetWayPoint;
    std::vector<Handle<Entity>> wayPointList;
    std::vector<Handle<Entity>> wayPointListArea2;
    std::vector<Handle<Entity>> wayPointListArea3;
    Handle<Entity> area1TweenObj;
    Handle<Entity> area2TweenObj;
    Handle<Entity> area3TweenObj;
    int totalAreas = 0;
    bool isRunning = false;
    bool isChanging = false;
    float shootStartTime = 2.5f;

    void OnCreate() override;
    void OnFrame() override;

    void HurtAndShootAgain();
    void FireSound();
    Routine StartShooting();

    // Route k (1-based) and the cover spot at its end.
    const std::vector<Handle<Entity>>& Route(int k) const;
    const Handle<Entity>& CoverSpot(int k) const;

private:
    void SprintStep();
    void RouteStep();
    void ChooseNextWayPoint();
    void SlideIntoCover(int k);
};

}  // namespace vx::game
