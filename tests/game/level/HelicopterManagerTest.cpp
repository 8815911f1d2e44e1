/*
 * Drives the helicopter's flight along waypoint routes and checks what each arrival changes:
 * current area, next route, activated areas, log lines and the slide to a hover spot. The tests
 * put waypoints into the helicopter through beforeAttach, build the level, then enable the
 * helicopter and step the world by frames or seconds. Arrival switches the helicopter off, so a
 * test has to enable it again before the next route is flown. MakeRoutes lays out the evenly
 * spaced routes; tests that need odd waypoints or the default speed fill wayPointList themselves.
 */
#include "engine/Log.h"
#include "game/level/MiniLevel.h"

namespace vx::game::test {
namespace {

// Adds the route layout to LevelTest. MakeRoutes must come before any stepping, since it also
// builds the level.
class HelicopterManagerTest : public LevelTest {
protected:
    // Route k: waypoints along +x, 10 units apart, starting where route k-1 ended.
    void MakeRoutes(int routes, int areas) {
        // The hook is stored first and Build comes after it, so the waypoints are in place when
        // the level starts.
        beforeAttach = [this, routes, areas] {
            helicopter->speed = 1000;  // one waypoint per frame
            Entity* points = world->CreateEntity("Points");
            float x = 0;
            for (int k = 1; k <= routes; ++k) {
                // Route(k) hands out a const reference; casting it away lets the test fill the
                // helicopter's own list instead of a copy.
                auto& route = const_cast<std::vector<Handle<Entity>>&>(helicopter->Route(k));
                for (int i = 0; i < 2; ++i) {
                    // x carries over from route to route, so route k has its points at 20k - 10
                    // and 20k: route 1 at 10 and 20, route 3 at 50 and 60.
                    x += 10;
                    Entity* p = world->CreateEntity("R" + std::to_string(k) + "_" + std::to_string(i), points);
                    p->transform().SetPosition(Vec3(x, 5, 0));
                    route.emplace_back(p);
                }
                // Hover spot on the route's last waypoint, so the arrival slide keeps the position.
                const_cast<Handle<Entity>&>(helicopter->HoverSpot(k)) = route.back();
            }
            // The number of areas is independent of the number of routes, which lets a test ask
            // for a route that has no area to arrive in.
            helicopter->totalAreas.resize(areas);
        };
        Build({1, 1, 1, 1, 1}, 5);
    }
    Vec3 Position() const { return helicopter->transform().position(); }
};

TEST_F(HelicopterManagerTest, RoutesArriveInOrderOneToFive) {
    MakeRoutes(5, 5);
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        // Raised again before each flight, so the false checked below can only come from this
        // arrival.
        GameManager::sendAlert = true;
        helicopter->SetEnabled(true);
        // Two waypoints take two frames at this speed; the other frames show that nothing more
        // happens once the helicopter is off.
        world->StepFrames(5);
        EXPECT_FALSE(helicopter->enabled()) << "switched off on arrival";
        EXPECT_EQ(gm->currentArea, k);
        EXPECT_EQ(helicopter->area, k + 1);
        EXPECT_FALSE(GameManager::sendAlert);
        // Areas stay active once reached: after round 2, indices 0 and 1 are on and 2 to 4 are
        // still off.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(helicopter->totalAreas[i]->IsActiveSelf(), i < k);
        // The arrival frame also takes the first step of the next route (one waypoint at this speed).
        EXPECT_EQ(helicopter->currentWayPoint, k < 5 ? 1 : 0);
        world->StepSeconds(5.1);  // the slide to the hover spot
        EXPECT_NEAR(Position().x, 20.0f * k, 1e-4f);
    }
    for (int k = 2; k <= 5; ++k) EXPECT_EQ(Log::Count("in area " + std::to_string(k) + " now"), 2u);
    // The spelling has to match the logged text exactly, since the count is by substring.
    EXPECT_EQ(Log::Count("reached succefully in area 2"), 1u);
    // A later switch-on finds no route.
    helicopter->SetEnabled(true);
    world->StepFrames(5);
    EXPECT_EQ(gm->currentArea, 5);
}

TEST_F(HelicopterManagerTest, ArrivalSlideAppliesTheHoverSpotsWorldPlacementAsLocal) {
    Entity* spot = nullptr;
    beforeAttach = [&] {
        Entity* p = world->CreateEntity("P");
        p->transform().SetPosition(Vec3(0, 0, 1));
        helicopter->wayPointList.emplace_back(p);
        spot = world->CreateEntity("Spot");
        spot->transform().SetPosition(Vec3(10, 20, 30));
        spot->transform().SetEulerAngles(Vec3(0, 90, 0));
        helicopter->area1TweenObj = spot;
    };
    Build({1}, 1);
    // An offset parent makes local and world positions differ. The spot's world position (10, 20,
    // 30), applied as local under a carrier at x = 100, ends at world (110, 20, 30).
    Entity* carrier = world->CreateEntity("Carrier");
    carrier->transform().SetPosition(Vec3(100, 0, 0));
    helicopter->entity()->SetParent(carrier, /*keepWorld=*/true);
    helicopter->SetEnabled(true);
    // The waypoint is 1 unit away and the default speed is 4 units per second, so arrival comes
    // after about 0.25 s and the slide is already under way here.
    world->StepSeconds(0.5);
    ASSERT_EQ(gm->currentArea, 1);
    world->StepSeconds(1.0);
    EXPECT_LT(helicopter->transform().localPosition().y, 20.0f) << "still sliding";
    world->StepSeconds(4.0);
    EXPECT_TRUE(Math::Approximately(helicopter->transform().localPosition(), Vec3(10, 20, 30)));
    EXPECT_TRUE(Math::Approximately(helicopter->transform().position(), Vec3(110, 20, 30)));
    EXPECT_LT(Math::Angle(helicopter->transform().rotation(), spot->transform().rotation()), 0.01f);
}

TEST_F(HelicopterManagerTest, ReachedInAreaOnlyAfterAreaOne) {
    MakeRoutes(2, 2);
    EXPECT_FALSE(helicopter->reachedInArea);
    helicopter->SetEnabled(true);
    // One waypoint per frame, so the flag has to stay false after the first frame and turn true on
    // the second.
    Frames(1);
    EXPECT_FALSE(helicopter->reachedInArea) << "one waypoint of two";
    Frames(1);
    EXPECT_TRUE(helicopter->reachedInArea);
    EXPECT_EQ(HelicopterManager::_instance.get(), helicopter);
}

TEST_F(HelicopterManagerTest, ThirdRouteEndsWithoutArrivalWhenThereAreTwoAreas) {
    MakeRoutes(3, 2);
    for (int k = 1; k <= 2; ++k) {
        helicopter->SetEnabled(true);
        world->StepFrames(5);
        world->StepSeconds(5.1);  // the slide
    }
    ASSERT_EQ(gm->currentArea, 2);
    helicopter->SetEnabled(true);
    world->StepFrames(10);
    EXPECT_EQ(gm->currentArea, 2);
    EXPECT_EQ(helicopter->area, 3);
    EXPECT_TRUE(helicopter->enabled());
    // The index equals the route's size, one past its last waypoint. With no third area there is
    // no arrival, so nothing resets the index or switches the helicopter off.
    EXPECT_EQ(helicopter->currentWayPoint, 2);
    EXPECT_NEAR(Position().x, 60.0f, 1e-4f) << "stays on the last waypoint of route 3";
}

TEST_F(HelicopterManagerTest, TwoWaypointsAtOnePlaceAreReachedInSuccessiveFrames) {
    beforeAttach = [this] {
        helicopter->speed = 1000;
        // The repeated 20 gives a leg of zero length, which must still use up one frame and one
        // index step.
        for (float x : {10.0f, 20.0f, 20.0f, 30.0f}) {
            Entity* p = world->CreateEntity("P");
            p->transform().SetPosition(Vec3(x, 0, 0));
            helicopter->wayPointList.emplace_back(p);
        }
    };
    Build({1}, 1);
    helicopter->SetEnabled(true);
    std::vector<int> reached;
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        reached.push_back(helicopter->currentWayPoint);
    }
    // The index counts 1, 2, 3 through the first three points; the fourth one completes the route,
    // and arrival puts the index back to 0 for the next route.
    EXPECT_EQ(reached, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(gm->currentArea, 1) << "route 2 is empty and there is no second area: no second arrival";
    EXPECT_FALSE(Log::Contains("totalAreas", LogLevel::Error));
}

TEST_F(HelicopterManagerTest, FlightTurnsTowardTheWaypointAndMovesAtSpeed) {
    beforeAttach = [this] {
        Entity* p = world->CreateEntity("P");
        // Straight along +x, a quarter turn from the starting direction +z, so the turn limit and
        // not the target decides the first frame's angle.
        p->transform().SetPosition(Vec3(100, 0, 0));
        helicopter->wayPointList.emplace_back(p);
    };
    Build({1});
    helicopter->SetEnabled(true);
    Frames(1);
    const float dt = 1.0f / 60.0f;
    // 4 units per second over 1/60 s is about 0.067 units.
    EXPECT_NEAR(glm::length(Position()), 4 * dt, 1e-4f);
    // 10 rad/s of turn per frame caps the first turn at 1/6 rad from +z toward +x.
    EXPECT_NEAR(Math::Angle(helicopter->transform().forward(), Math::kForward), 10 * dt * Math::kRad2Deg, 0.01f);
}

}  // namespace
}  // namespace vx::game::test
