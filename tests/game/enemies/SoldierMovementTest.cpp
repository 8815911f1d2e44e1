// How soldiers move: the patrol's arrivals and idles, the alert ending a patrol, the hiding
// soldier's route entries and cover slides, the firing band, the one-way waypoint runner, and
// what missing scene parts do.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/Motion.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyHiding.h"
#include "game/enemies/EnemyMachineGun.h"
#include "game/enemies/EnemyPatrol.h"
#include "game/enemies/EnemyWayPoints.h"
#include "SoldierWorld.h"

namespace vx::game::test {
namespace {

// Puts soldiers into a test world, steps it frame by frame and compares the fired triggers,
// positions, headings and log lines with what each movement rule predicts. Make attaches the
// soldier first; the test then sets speeds, posts and routes on it before the first Run, which
// collects triggers and hurts as it steps. GameManager::sendAlert is static, so the table tests
// clear it and delete their entities before the next row. Trigger times are recorded once per
// stepped frame, which is why their tolerances are given in multiples of kFrame.
constexpr double kFrame = 1.0 / 60;

class SoldierMovementTest : public SoldierTest {};

// The posts are so close that each walk is over almost as soon as it starts. The log therefore
// alternates: idle at the start, walk about 5 s later, idle again two frames after that. Four such
// rounds take a little over 20 s, so 21 s yields nine entries, ending on the fifth idle.
TEST_F(SoldierMovementTest, PostsHalfAUnitApartAlternateFiveSecondIdles) {
    auto* patrol = Make<EnemyPatrol>("Soldier", {0, 0, 0});
    patrol->speed = 1;
    patrol->rotationSpeed = 2;
    patrol->target1 = Post("post1", {0, 0, 0});
    patrol->target2 = Post("post2", {0.5f, 0, 0});
    Run(21);
    const auto& log = triggers["Soldier"];
    std::vector<std::string> names;
    for (const auto& [t, name] : log) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"idle", "walk", "idle", "walk", "idle", "walk", "idle", "walk", "idle"}));
    // Odd entries are walks, so this gap is the length of the idle before them. The even entries
    // checked next are idles, and their gap is the length of the walk.
    for (size_t i = 1; i < log.size(); i += 2) EXPECT_NEAR(log[i].first - log[i - 1].first, 5.0, 1.5 * kFrame);
    for (size_t i = 2; i < log.size(); i += 2) EXPECT_NEAR(log[i].first - log[i - 1].first, 2 * kFrame, 1.5 * kFrame);
}

// The alert is raised for a single frame, 2 s into an idle that would normally end in a walk after
// 5 s. The 15 s that follow run well past that moment, so a leftover idle timer would show up as a
// walk trigger.
TEST_F(SoldierMovementTest, AlertDuringAnIdleEndsThePatrolForGood) {
    auto* patrol = Make<EnemyPatrol>("Soldier", {0, 0, 0});
    patrol->speed = 1;
    patrol->target1 = Post("post1", {0, 0, 0});
    patrol->target2 = Post("post2", {0.5f, 0, 0});
    Run(2);
    // TakeTriggers also empties the log, so the counts further down cover just the time from the
    // alert on.
    ASSERT_EQ(TakeTriggers("Soldier"), (std::vector<std::string>{"idle"}));
    GameManager::sendAlert = true;
    Run(kFrame);
    GameManager::sendAlert = false;  // cleared later (the next area): he stays in combat
    Run(15);
    EXPECT_TRUE(patrol->isAlert);
    EXPECT_EQ(Count("Soldier", "walk"), 0);
    EXPECT_EQ(Count("Soldier", "idle"), 0);
    // Read after the two Count checks because taking the triggers clears what they count.
    EXPECT_EQ(TakeTriggers("Soldier").front(), "shootIdle");
    EXPECT_TRUE(patrol->entity()->GetComponent<BodyRotateSegmentEnemy>()->enabled());
    EXPECT_GE(hurts.size(), 4u);
}

// At speed 3 one frame moves him 3/60 = 0.05. Three more seconds would cover 9 units, well past
// the post at z = 5, so he must have stopped by himself. The accepted rest distance, above 0.9 and
// up to 0.95, is one step wide because he can halt only at the end of a step.
TEST_F(SoldierMovementTest, PatrolStepsBySpeedAndStopsShortOfThePost) {
    auto* patrol = Make<EnemyPatrol>("Soldier", {0, 0, 0});
    patrol->speed = 3;
    patrol->target1 = Post("post1", {0, 0, 0});
    patrol->target2 = Post("post2", {0, 0, 5});
    Run(kFrame);
    EXPECT_NEAR(patrol->transform().position().z, 0.05f, 1e-5f);
    Run(3);
    const float left = 5 - patrol->transform().position().z;
    EXPECT_GT(left, 0.9f);
    EXPECT_LE(left, 0.95f + 1e-5f);
    EXPECT_FALSE(patrol->isWalkingRight);
}

// Records each waypoint the soldier stands on, once per visit.
std::vector<std::string> Visits(SoldierTest& t, EnemyHiding* h, const std::vector<Entity*>& points, double seconds,
                                std::function<void()> step) {
    std::vector<std::string> visits;
    std::string last;
    // Counts 60 iterations per second, so the step callback has to advance the world by exactly
    // one frame.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        step();
        std::string here;
        for (Entity* p : points)
            if (Motion::SamePosition(h->transform().position(), p->transform().position())) here = p->name;
        if (!here.empty() && here != last) visits.push_back(here);
        // Also stored when he stands on no point, so leaving a point and coming back to it counts
        // as a second visit, while standing still counts once.
        last = here;
    }
    return visits;
}

// Sends one soldier through three routes and their covers for 60 s, long enough to wrap round to
// route 1. The order of visited points shows which entry each route is joined at, and the log
// lines show the order of the area changes.
TEST_F(SoldierMovementTest, HidingRoutesSkipTheEntriesTheExtraArrivalStepsOver) {
    auto* h = Make<EnemyHiding>("Soldier", {0, 0, 0});
    h->speed = 2;
    h->rotationSpeed = 20;
    h->yRot = 45;
    h->totalAreas = 3;
    h->target1 = h->target2 = h->runningTarget = Post("spot", {0, 0, 0});
    std::vector<Entity*> points;
    // Creates a post per position, named by prefix and index (A0, A1, B0 and so on). Each post
    // goes into the returned route and also into points, so that Visits can report it by name.
    auto route = [&](const std::string& prefix, std::vector<Vec3> at) {
        std::vector<Handle<Entity>> out;
        for (size_t i = 0; i < at.size(); ++i) {
            points.push_back(Post(prefix + std::to_string(i), at[i]));
            out.emplace_back(points.back());
        }
        return out;
    };
    h->wayPointList = route("A", {{3, 0, 0}, {6, 0, 0}});
    h->wayPointListArea2 = route("B", {{6, 0, 3}, {6, 0, 6}, {3, 0, 6}, {0, 0, 6}});
    h->wayPointListArea3 = route("C", {{0, 0, 9}, {-3, 0, 9}, {-3, 0, 3}});
    h->area1TweenObj = Post("cover1", {7, 0, -1}, 90);
    h->area2TweenObj = Post("cover2", {-1, 0, 7}, 120);
    h->area3TweenObj = Post("cover3", {-4, 0, 2}, 200);
    // The covers join the watched points too, otherwise the slides into them would be absent from
    // the visits.
    points.push_back(h->area1TweenObj.get());
    points.push_back(h->area2TweenObj.get());
    points.push_back(h->area3TweenObj.get());

    GameManager::sendAlert = true;
    float headingAfterCover1 = -1, headingAfterCover2 = -1;
    int slides = 0;
    const auto visits = Visits(*this, h, points, 60, [&] {
        const int areaBefore = h->area;
        Run(kFrame);
        // A change of area marks the end of a cover stage, so slides tells which cover he has just
        // used. The headings are overwritten each frame while he is not changing place, which
        // leaves the last one he held before moving on.
        if (h->area != areaBefore) ++slides;
        if (slides == 1 && !h->isChanging) headingAfterCover1 = h->transform().localEulerAngles().y;
        if (slides == 2 && !h->isChanging) headingAfterCover2 = h->transform().localEulerAngles().y;
    });
    // Route 1 from entry 0; back to its last point, then route 2 from entry 2; back to route 2's
    // last point, then route 3 from entry 2; after the wrap back to route 3's last, route 1 from entry 1.
    const std::vector<std::string> want = {"A0",     "A1", "cover1", "A1",     "B2", "B3", "cover2", "B3",
                                           "C2",     "cover3", "C2",  "A1", "cover1"};
    // The prefix comparison below advances an iterator by want.size(), so a shorter list has to
    // stop the test here. Visits beyond the prefix are ignored, as he keeps circling until the
    // time is up.
    ASSERT_GE(visits.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(visits.begin(), visits.begin() + want.size()), want);
    // yRot is 45 and cover1 is turned to 90, so the two possible headings cannot be confused. The
    // initial -1 fails this check if he never comes to rest after the slide.
    EXPECT_NEAR(headingAfterCover1, 45, 1.0f) << "after route 1 he turns on to his firing heading";
    EXPECT_NEAR(headingAfterCover2, 120, 0.5f) << "after route 2 he keeps the cover's rotation";

    const std::vector<std::string> lines = {"now in area 1", "changed to  area 2", "reached and shooting",
                                            "now in area 2", "changed to  area 3", "now in area 3",
                                            "changed to  area 1", "reached and shooting"};
    std::vector<std::string> seen;
    // Keeps exact matches in the order logged, repeats included. An additional "reached and
    // shooting" after the change to area 3 would therefore shift the sequence and fail the
    // comparison.
    for (const LogLine& l : Log::Lines())
        if (std::find(lines.begin(), lines.end(), l.text) != lines.end()) seen.push_back(l.text);
    ASSERT_GE(seen.size(), lines.size());
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + lines.size()), lines);
}

// Each row turns a fresh soldier from startHeading towards yRot and notes the heading in the first
// frame where isRunning is false. For yRot 90 that has to lie between 89 and 90.001, whether he
// began at 60 or at 120. With -10 or 400 he must still be turning at the end, without a hurt.
TEST_F(SoldierMovementTest, FiringBandIsOneDegreeBelowTheHeadingAndOnlyInsideZeroTo360) {
    struct Case {
        float yRot;
        float startHeading;
        bool fires;
    };
    // From below he fires as he enters the band; from above only once he is down on the heading.
    const Case cases[] = {{90, 60, true}, {90, 120, true}, {270.5f, 200, true}, {-10, 20, false}, {400, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yRot);
        hurts.clear();
        auto* e = Make<Enemy>("Soldier", {0, 0, 0});
        e->target = Post("post", {0, 0, 0}, c.startHeading);
        e->transform().SetEulerAngles({0, c.startHeading, 0});
        e->speed = 4;
        e->yRot = c.yRot;
        e->shootStartTime = 0.5f;
        GameManager::sendAlert = true;
        // A value no heading can have, so the loop stops at the first recorded heading. Rows that
        // do not fire run the full 10 s.
        float headingAtStart = -1000;
        for (int i = 0; i < 60 * 10 && headingAtStart < -999; ++i) {
            Run(kFrame);
            if (!e->isRunning) headingAtStart = e->transform().localEulerAngles().y;
        }
        // Leaves time for shots after the 0.5 s shootStartTime, and gives the other rows further
        // time in which they must not fire.
        Run(5);
        EXPECT_EQ(!hurts.empty(), c.fires);
        EXPECT_EQ(e->isRunning, !c.fires) << "outside the band he keeps turning";
        if (c.fires) {
            EXPECT_GE(headingAtStart, c.yRot - 1);
            EXPECT_LE(headingAtStart, c.yRot + 1e-3f);
        } else {
            EXPECT_GT(Count("Soldier", "shootIdle"), 100) << "shootIdle every frame while he turns";
        }
        // Rows reuse the names "Soldier" and "post", so both go at once, before the next row
        // creates its own.
        world->DestroyImmediate(e->entity());
        world->DestroyImmediate(world->Find("post"));
        GameManager::sendAlert = false;
    }
}

// The way is 2 units along x and then 4 along z, which takes 1.5 s at speed 4. By 3 s he has to
// stand on the last point with isRunRandomly cleared and the index back at 0. The further 2 s
// prove that the reset index does not start another run.
TEST_F(SoldierMovementTest, WayPointRunnerRunsOnceAndStopsOnTheLastPoint) {
    Entity* runner = world->CreateEntity("Runner");
    auto* w = runner->AddComponent<EnemyWayPoints>();
    w->speed = 4;
    w->isRunRandomly = true;
    w->wayPointList = {Handle<Entity>(Post("w0", {2, 0, 0})), Handle<Entity>(Post("w1", {2, 0, 4}))};
    Run(3);
    EXPECT_TRUE(Motion::SamePosition(runner->transform().position(), {2, 0, 4}));
    EXPECT_FALSE(w->isRunRandomly);
    EXPECT_EQ(w->currentWayPoint, 0);
    Run(2);
    EXPECT_TRUE(Motion::SamePosition(runner->transform().position(), {2, 0, 4})) << "it never runs again";

    Entity* idle = world->CreateEntity("Idle");
    // With an empty wayPointList the run is requested but has no point to go to, so he must stay
    // at the origin.
    auto* empty = idle->AddComponent<EnemyWayPoints>();
    empty->speed = 4;
    empty->isRunRandomly = true;
    Run(1);
    EXPECT_TRUE(Motion::SamePosition(idle->transform().position(), {0, 0, 0}));
}

// Each row spoils one part after the soldier is attached but before the first frame, then runs 12
// s under alert. That is 720 frames, so an error raised every frame would be counted hundreds of
// times instead of once.
TEST_F(SoldierMovementTest, MissingPartsAreOneErrorEachAndTheSoldierCarriesOn) {
    struct Case {
        const char* what;
        std::function<void(SoldierMovementTest&)> spoil;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"posts", [](SoldierMovementTest& t) { t.Make<EnemyPatrol>("Soldier")->speed = 2; }, "target2 is not set"},
        {"rifleman's post", [](SoldierMovementTest& t) { t.Make<Enemy>("Soldier")->speed = 2; }, "target is not set"},
        {"muzzle",
         [](SoldierMovementTest& t) {
             t.Make<EnemyMachineGun>("Soldier");
             t.world->DestroyImmediate(t.world->FindPath("Soldier/Spine/Muzzle"));
         },
         "EnemyShoot is nowhere in the soldier"},
        {"animator",
         [](SoldierMovementTest& t) {
             auto* m = t.Make<EnemyMachineGun>("Soldier");
             t.world->Destroy(m->entity()->GetComponent<Animator>());
         },
         "Myself has no Animator"},
        {"HUD", [](SoldierMovementTest& t) {
             t.world->DestroyImmediate(t.hud->entity());
             // The static pointer is cleared by hand along with the entity. Nothing rebuilds the
             // HUD between rows, so rows placed after this one run without it.
             HUD::_instance = nullptr;
             t.Make<EnemyMachineGun>("Soldier");
         }, "HUD has no instance in the scene"},
        {"route entry",
         [](SoldierMovementTest& t) {
             auto* h = t.Make<EnemyHiding>("Soldier");
             h->runningTarget = h->target1 = h->target2 = t.Post("post", {0, 0, 0});
             // The list has one entry whose handle is empty: index 0 is in range, yet there is no
             // entity behind it.
             h->wayPointList = {Handle<Entity>()};
             h->isChanging = true;
         },
         "waypoint 0 of route 1 is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::ClearLines();
        c.spoil(*this);
        GameManager::sendAlert = true;
        Run(12);
        EXPECT_EQ(Log::Count(c.error), 1u);
        // Both lookups are checked for null because most rows create no post.
        if (Entity* s = world->Find("Soldier")) world->DestroyImmediate(s);
        if (Entity* p = world->Find("post")) world->DestroyImmediate(p);
        GameManager::sendAlert = false;
    }
}

}  // namespace
}  // namespace vx::game::test
