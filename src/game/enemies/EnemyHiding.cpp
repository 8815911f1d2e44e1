/*
 * Drives a soldier who patrols, sprints to a first spot at the alert, and then moves from cover to
 * cover, firing at each stop. OnFrame does the moving and StartShooting the firing, and they hand
 * over through shared flags: OnFrame starts the routine once the soldier faces his firing heading,
 * and the routine sets isChanging when its shots are spent. The route steps then run until
 * SlideIntoCover clears isChanging and restarts the routine.
 */
#include "game/enemies/EnemyHiding.h"

#include "engine/Log.h"
#include "engine/Motion.h"
#include "game/core/SceneFx.h"

namespace vx::game {

VX_DESCRIBE(EnemyHiding) {
    t.VX_FIELD(runningTarget)
        .VX_FIELD(speed)
        .VX_FIELD(rotationSpeed)
        .VX_FIELD(yRot)
        .VX_FIELD(isAlert)
        .VX_FIELD(isReached)
        .VX_FIELD(area)
        .VX_FIELD(currentWayPoint)
        .VX_FIELD(targetWayPoint)
        .VX_FIELD(wayPointList)
        .VX_FIELD(wayPointListArea2)
        .VX_FIELD(wayPointListArea3)
        .VX_FIELD(area1TweenObj)
        .VX_FIELD(area2TweenObj)
        .VX_FIELD(area3TweenObj)
        .VX_FIELD(totalAreas)
        .VX_FIELD(isRunning)
        .VX_FIELD(isChanging)
        .VX_FIELD(shootStartTime)
        .VX_OP(HurtAndShootAgain)
        .VX_OP(FireSound)
        .VX_ROUTINE(StartShooting);
}

namespace {
// Sprints and route runs go at three times the walking speed.
constexpr float kRunFactor = 3;
constexpr float kSlideSeconds = 1;
}  // namespace

const std::vector<Handle<Entity>>& EnemyHiding::Route(int k) const {
    switch (k) {
        case 1: return wayPointList;
        case 2: return wayPointListArea2;
        default: return wayPointListArea3;
    }
}

const Handle<Entity>& EnemyHiding::CoverSpot(int k) const {
    switch (k) {
        case 1: return area1TweenObj;
        case 2: return area2TweenObj;
        default: return area3TweenObj;
    }
}

void EnemyHiding::OnCreate() {
    PatrollingSoldier::OnCreate();
    shootStartTime = 2.5f;
    isRunning = isAlert = isReached = false;
    area = 1;
}

void EnemyHiding::OnFrame() {
    const float dt = FrameTime();
    // The previous frame's move lands exactly on a post once in reach, so standing there
    // measures exactly 0.
    Patrol(speed, rotationSpeed, [](float d) { return d == 0; });
    // Turns the soldier on the spot towards yRot. The arrival block below waits for this turn to
    // bring him into the firing band before it starts the shooting.
    if (!isWalkingLeft && !isWalkingRight && isReached)
        Motion::BlendLocalHeading(transform(), yRot, dt * rotationSpeed * kRunFactor);
    // Must come before the distance test below, which relies on the distance measured here and not
    // on one left from earlier.
    if (isRunning && !isReached) SprintStep();
    if (distance == 0 && isRunning) {
        // Repeats every frame, "shootIdle" included, until the heading is in the band.
        isReached = true;
        Trigger("shootIdle");
        EnableBodyPose();
        if (InFiringBand(yRot)) {
            isRunning = false;
            StartRoutine("StartShooting");
        }
    }
    // isAlert latches, so the switch from patrol to sprint happens once even while the alert stays
    // seen.
    if (AlertSeen() && !isAlert) {
        isAlert = true;
        Motion::BlendLocalHeading(transform(), yRot, dt * speed);
        EndPatrol();
        isRunning = true;
        Trigger("run");
        EnableBodyPose();
    }
    if (isChanging) {
        // All three routes in one frame, without testing isChanging again: the frame that ends
        // route k also takes a step on route k + 1.
        for (int k = 1; k <= kRoutes; ++k) {
            const auto& route = Route(k);
            if (area != k || currentWayPoint >= static_cast<int>(route.size())) continue;
            if (!targetWayPoint) targetWayPoint = route[currentWayPoint];
            RouteStep();
        }
    }
}

void EnemyHiding::SprintStep() {
    Entity* spot = ref_(*this, runningTarget, "runningTarget");
    if (!spot) return;
    Transform& me = transform();
    const float dt = FrameTime();
    const Vec3 goal = spot->transform().position();
    // Measured before the move: the frame that lands on the spot still holds the old gap, and the
    // next one reads 0 and counts as the arrival.
    distance = Math::Distance(me.position(), goal);
    Motion::MoveToward(me, goal, kRunFactor * speed * dt);
    const Vec3 ahead = goal - me.position();
    // Standing on the spot leaves no direction to look along.
    if (glm::dot(ahead, ahead) > 0)
        Motion::BlendRotation(me, Math::LookRotation(ahead), dt * rotationSpeed * kRunFactor);
}

void EnemyHiding::RouteStep() {
    Entity* waypoint = ref_(*this, targetWayPoint,
                            "waypoint " + std::to_string(currentWayPoint) + " of route " + std::to_string(area));
    if (!waypoint) return;
    if (Motion::SteerToward(transform(), waypoint->transform().position(), kRunFactor * speed, rotationSpeed,
                            FrameTime())) {
        // Counting up before choosing makes an index equal to the length mean the end of the
        // route: with three waypoints, reaching the last takes it from 2 to 3.
        ++currentWayPoint;
        ChooseNextWayPoint();
    }
}

void EnemyHiding::ChooseNextWayPoint() {
    for (int k = 1; k <= kRoutes; ++k) {
        // SlideIntoCover moves area on and clears isChanging inside this loop. After route 1 ends,
        // area is 2 when k becomes 2, and the isChanging test alone keeps that pass from acting on
        // the new route.
        if (area != k || !isChanging) continue;
        const int length = static_cast<int>(Route(k).size());
        if (currentWayPoint < length) targetWayPoint = Route(k)[currentWayPoint];
        else if (currentWayPoint == length && (k < kRoutes || totalAreas >= kRoutes)) SlideIntoCover(k);
    }
}

void EnemyHiding::SlideIntoCover(int k) {
    Log::Info("now in area {}", k);
    if (k < kRoutes) area = k + 1;
    else area = 4 < totalAreas ? 4 : 1;
    Log::Info("changed to  area {}", area);
    currentWayPoint = 0;
    if (Entity* cover = ref_(*this, CoverSpot(k), "area" + std::to_string(k) + "TweenObj")) {
        fx::MoveTo(entity(), cover->transform().position(), kSlideSeconds, Ease::OutExpo, /*local=*/false);
        fx::RotateTo(entity(), cover->transform().eulerAngles(), kSlideSeconds, Ease::OutExpo, /*local=*/false);
    }
    // Only the first cover turns the soldier on to his firing heading after the slide.
    if (k == 1) isReached = true;
    Trigger("shootIdle");
    EnableBodyPose();
    // Stops the route steps in OnFrame, which would otherwise steer the soldier while the slide is
    // moving him.
    isChanging = false;
    Restart("StartShooting");
    if (k == 1 || k == 3) Log::Info("reached and shooting");
}

// A hit starts the firing cycle over, with its opening wait and its full count of shots, and so
// puts off the run to the next cover.
void EnemyHiding::HurtAndShootAgain() {
    shootStartTime = 2.5f;
    if (isRunning && isChanging) return;
    Trigger("hurt");
    StopRoutine("StartShooting");
    // On an inactive entity the routine stays stopped.
    if (entity()->IsActiveInHierarchy()) StartRoutine("StartShooting");
}

void EnemyHiding::FireSound() { PlayFireSound("enemyFire1"); }

Routine EnemyHiding::StartShooting() {
    co_await WaitSeconds(shootStartTime);
    for (int shot = 1; shot <= 13; ++shot) {
        if (shot == 7) {
            Trigger("hide");  // the duck fires too
            Shot();
            FireSound();
            co_await WaitSeconds(5);
            // Skips the standing shot and its short pause, as the duck has already fired and
            // waited.
            continue;
        }
        Trigger("shoot");
        Shot();
        FireSound();
        if (shot == 6 || shot == 13) HurtByLevel();
        co_await WaitSeconds(0.2);
    }
    // Off to the next cover.
    Trigger("reload");
    StopRoutine("StartShooting");
    // Hands the soldier to the route steps in OnFrame. isReached goes false along with it, so that
    // the turn towards yRot does not work against the steering on the way.
    isChanging = true;
    Trigger("run");
    isReached = false;
}

}  // namespace vx::game
