// The scenery movers: boats on their loops, the jeep, one prop of several, drops off carriers.
#include <set>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/enemies/GroundCheck.h"
#include "game/enemies/JeepMovement.h"
#include "game/enemies/RandomlyActivate.h"
#include "game/enemies/SpeedBoats.h"
#include "support/TestWorld.h"

namespace vx::game::test {
namespace {

// Runs scenery movers in a small world stepped by hand and compares where they end up with
// distances worked out from speed and time. The movers are built on detached entities, so their
// fields and references are filled in before Attach brings them into the world; a mover attached
// first would start with empty settings. Waypoints and targets are ordinary entities that the
// movers refer to. Tests that loop over cases replace the world between them, which leaves
// pointers from the previous case dangling.
class MoversTest : public vx::test::WorldTest {
protected:
    Entity* Point(const std::string& name, Vec3 at) {
        Entity* p = world->CreateEntity(name);
        p->transform().SetPosition(at);
        return p;
    }
    // A boat at the origin on a square loop of four waypoints, 10 units a side.
    SpeedBoats* Boat(float speed, float rotationSpeed = 10) {
        auto e = world->NewDetachedEntity("Boat");
        auto* boat = e->AddComponent<SpeedBoats>();
        boat->speed = speed;
        boat->rotationSpeed = rotationSpeed;
        // The boat starts on the last waypoint, so its first leg runs along +x to index 0 and a
        // full loop is 40 units.
        for (const Vec3 at : {Vec3(10, 0, 0), Vec3(10, 0, 10), Vec3(0, 0, 10), Vec3(0, 0, 0)})
            boat->wayPointList.emplace_back(Point("WP" + std::to_string(boat->wayPointList.size()), at));
        world->Attach(std::move(e));
        return boat;
    }
};

TEST_F(MoversTest, BoatCirclesItsLoopForEver) {
    // At 10 units a second a side takes one second: the waypoint index after t seconds of sailing.
    SpeedBoats* boat = Boat(10);
    struct Step {
        double seconds;
        int wayPoint;
        Vec3 near;
    };
    // Times count from the start, not from the previous row. At 9 s the boat has sailed 90 units,
    // two loops of 40 plus one side, so it is back at (10, 0, 0) heading for index 1.
    const Step steps[] = {
        {0.5, 0, {5, 0, 0}}, {1.0, 1, {10, 0, 0}}, {2.0, 2, {10, 0, 10}}, {3.0, 3, {0, 0, 10}},
        {4.0, 0, {0, 0, 0}},  // the wrap after the last waypoint
        {5.0, 1, {10, 0, 0}}, {9.0, 1, {10, 0, 0}},  // and round again
    };
    double at = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.seconds);
        // Only the difference from the last row is stepped: going from the 5 s row to the 9 s row
        // steps 4 s.
        world->StepSeconds(s.seconds - at);
        at = s.seconds;
        EXPECT_EQ(boat->currentWayPoint, s.wayPoint);
        // The index and the cached target are separate state and must change together, also at the
        // wrap from 3 to 0.
        EXPECT_EQ(boat->targetWayPoint.get(), boat->wayPointList[size_t(s.wayPoint)].get());
        // The slack of 0.35 units is 0.035 s of sailing at this speed, about two frames at 60 a
        // second.
        EXPECT_LT(Math::Distance(boat->transform().position(), s.near), 0.35f);
    }
}

TEST_F(MoversTest, BoatTurnsItsBowTowardTheWaypointAtItsRotationSpeed) {
    // Facing +z with the first waypoint along +x: a quarter turn at 10 rad/s is within a few frames;
    // at 0.5 rad/s it takes about three seconds.
    struct Case {
        float rotationSpeed;
        int frames;
        bool facingX;
    };
    // Twelve frames at 60 a second are 0.2 s. At 10 rad/s that allows 2 rad, more than the quarter
    // turn's 1.57; at 0.5 rad/s it allows only 0.1 rad.
    for (const Case c : {Case{10, 12, true}, Case{0.5f, 12, false}}) {
        SCOPED_TRACE(c.rotationSpeed);
        // Resetting first destroys the old world before the new one is built; assignment alone
        // would construct the new one while the old still lived.
        world.reset();
        world = std::make_unique<World>();
        // The speed is close to zero so that the bearing to the waypoint stays along +x while the
        // boat turns.
        SpeedBoats* boat = Boat(0.01f, c.rotationSpeed);
        Frames(c.frames);
        EXPECT_EQ(Math::Angle(boat->transform().forward(), Vec3(1, 0, 0)) < 1, c.facingX)
            << Math::Angle(boat->transform().forward(), Vec3(1, 0, 0));
    }
}

TEST_F(MoversTest, BoatWithoutWaypointsOrWithAGapLogsOnceAndStays) {
    struct Case {
        const char* name;
        int points;
        bool gap;
        const char* error;
    };
    for (const Case c : {Case{"empty", 0, false, "wayPointList is empty"}, Case{"gap", 2, true, "wayPointList[0] is not set"}}) {
        SCOPED_TRACE(c.name);
        // The log is not part of the world, so replacing the world would not clear it and the
        // count of one could include earlier lines.
        Log::ClearLines();
        world.reset();
        world = std::make_unique<World>();
        auto e = world->NewDetachedEntity("Boat");
        auto* boat = e->AddComponent<SpeedBoats>();
        for (int i = 0; i < c.points; ++i) boat->wayPointList.emplace_back(c.gap ? nullptr : Point("P", {1, 0, 0}));
        world->Attach(std::move(e));
        Frames(30);
        EXPECT_EQ(boat->transform().position(), Vec3(0));
        EXPECT_EQ(Log::Count(c.error), 1u);
    }
}

TEST_F(MoversTest, JeepDrivesStraightToItsTargetWithoutTurningAndStops) {
    auto e = world->NewDetachedEntity("Jeep");
    auto* jeep = e->AddComponent<JeepMovement>();
    jeep->speed = 5;
    jeep->target = Point("Stop", {0, 0, -20});
    // Facing across the line of travel, the jeep would show any turn toward its target as a
    // changed rotation.
    e->transform().SetEulerAngles({0, 90, 0});
    world->Attach(std::move(e));
    const Quat heading = jeep->transform().rotation();
    world->StepSeconds(2);
    EXPECT_NEAR(jeep->transform().position().z, -10, 0.1f);
    // Five seconds at speed 5 would cover 25 units, but the target is 20 away, so the exact
    // comparison below catches an overshoot.
    world->StepSeconds(3);
    EXPECT_EQ(jeep->transform().position(), Vec3(0, 0, -20));
    EXPECT_LT(Math::Angle(jeep->transform().rotation(), heading), 1e-3f);
}

TEST_F(MoversTest, RandomlyActivateShowsExactlyOneAlternativeWithItsBar) {
    std::set<int> chosen;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        // The pick is made during Attach, so the seed has to be set before it; fixed seeds make
        // the set of picks repeatable.
        Random::Seed(seed);
        world.reset();
        world = std::make_unique<World>();
        auto e = world->NewDetachedEntity("Props");
        auto* pick = e->AddComponent<RandomlyActivate>();
        for (int i = 0; i < 3; ++i) {
            pick->allObjects.emplace_back(world->CreateEntity("Prop" + std::to_string(i), e.get()));
            pick->allHealthGui.emplace_back(world->CreateEntity("Bar" + std::to_string(i), e.get()));
        }
        world->Attach(std::move(e));
        // These are fatal checks because the index must lie in 0 to 2 for the comparisons below to
        // mean anything.
        ASSERT_GE(pick->randomObjectNumber, 0);
        ASSERT_LT(pick->randomObjectNumber, 3);
        chosen.insert(pick->randomObjectNumber);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pick->allObjects[size_t(i)]->IsActiveSelf(), i == pick->randomObjectNumber) << i;
            EXPECT_EQ(pick->allHealthGui[size_t(i)]->IsActiveSelf(), i == pick->randomObjectNumber) << i;
        }
    }
    EXPECT_EQ(chosen.size(), 3u) << "every alternative gets its turn";
}

TEST_F(MoversTest, RandomlyActivateWithFewerBarsStillShowsOneAndSaysSo) {
    auto e = world->NewDetachedEntity("Props");
    auto* pick = e->AddComponent<RandomlyActivate>();
    for (int i = 0; i < 3; ++i) pick->allObjects.emplace_back(world->CreateEntity("Prop" + std::to_string(i), e.get()));
    pick->allHealthGui.emplace_back(world->CreateEntity("Bar0", e.get()));
    world->Attach(std::move(e));
    int shown = 0;
    for (const auto& p : pick->allObjects) shown += p->IsActiveSelf();
    EXPECT_EQ(shown, 1);
    // No seed is set here, so the check holds for any pick: 0 shows the only bar, while 1 or 2
    // leaves it hidden.
    EXPECT_EQ(pick->allHealthGui[0]->IsActiveSelf(), pick->randomObjectNumber == 0);
    EXPECT_EQ(Log::Count("1 health bars for 3 objects"), 1u);
}

TEST_F(MoversTest, GroundCheckDropsOffItsCarrierOnlyOnTheGround) {
    struct Case {
        const char* tag;
        bool detached;
    };
    for (const Case c : {Case{"GroundCollider", true}, Case{"Untagged", false}, Case{"Enemy", false}}) {
        SCOPED_TRACE(c.tag);
        world.reset();
        world = std::make_unique<World>();
        // Matching the step length used below gives one physics step per call; the setting belongs
        // to the world, so each new one needs it again.
        world->time().fixedDeltaTime = 0.02f;
        Entity* ground = world->CreateEntity("Ground");
        ground->tag = c.tag;
        // The box is 1 high and centred at -0.5, which puts its top at y = 0, 2 units below the
        // carrier.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = Vec3(100, 1, 100);
        Entity* carrier = world->CreateEntity("Carrier");
        carrier->transform().SetPosition({0, 2, 0});
        auto crate = world->NewDetachedEntity("Crate");
        crate->AddComponent<BoxCollider>();
        crate->AddComponent<RigidBody>()->mass = 1;
        crate->AddComponent<GroundCheck>();
        Entity* dropped = world->Attach(std::move(crate), carrier);
        // Sixty steps are 1.2 s, ample for a fall of 2 units, which takes about 0.64 s under earth
        // gravity.
        for (int i = 0; i < 60; ++i) world->Step(0.02f);
        EXPECT_EQ(dropped->parent() == nullptr, c.detached);
        // Once dropped it stays where it landed when the carrier drives on.
        const Vec3 landed = dropped->transform().position();
        // A crate still parented is carried along some 30 units, far beyond the limit of 1, so
        // this also proves the untagged and enemy cases stayed attached.
        carrier->transform().SetPosition({30, 2, 0});
        world->Step(0.02f);
        EXPECT_EQ(Math::Distance(dropped->transform().position(), landed) < 1, c.detached);
    }
}

}  // namespace
}  // namespace vx::game::test
