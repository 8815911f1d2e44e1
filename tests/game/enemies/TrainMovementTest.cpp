// The weapons train: the ride, the groups of enemies it stops for, the end of its track.
#include "engine/Log.h"
#include "engine/tween/Tween.h"
#include "game/enemies/OnDestroyEnemy.h"
#include "game/enemies/TrainMovement.h"
#include "game/level/MiniLevel.h"

namespace vx::game::test {
namespace {

// Runs the train in a built level by removing enemies and stepping time, then checks its speed,
// its enabled flag, the area number and the log. MakeTrain has to come first: it fills in the
// train's lists while the entity is still detached and attaches it last. From there the control
// path is start after reachTime, removals counted in the static enemyCount, a stop once the
// group's target is met, and the release of the next group while the helicopter moves to its
// firing position. Group numbers in the helpers count from 1, enemies from 0.
class TrainTest : public LevelTest {
protected:
    // A train at the origin heading for the track's end at z = 100, carrying the level's
    // helicopter, with three groups of enemies (3, 3 and 2 strong) and a firing position per group.
    void MakeTrain(std::vector<int> targets = {2, 3, 1}, float smoothPosition = 5, int positions = 3) {
        Build({10}, 1);
        helicopter->transform().SetPosition({0, 8, -4});
        // Kept out of the world until every field and list is set, so the train does not start up
        // half configured.
        auto e = world->NewDetachedEntity("Train");
        e->tag = "enemiesTrain";
        end = world->CreateEntity("TrackEnd");
        end->transform().SetPosition({0, 0, 100});
        jeep = world->CreateEntity("Jeep");
        jeep->SetActive(false);
        train = e->AddComponent<TrainMovement>();
        train->reachTime = 1;
        train->target = end;
        train->Helicopter = helicopter->entity();
        train->jeep = jeep;
        train->allTargetList = std::move(targets);
        train->smoothPosition = smoothPosition;
        train->smoothRotation = 2;
        const int sizes[] = {3, 3, 2};
        for (int g = 0; g < 3; ++g) {
            Entity* group = world->CreateEntity("Group" + std::to_string(g + 1));
            // Just the first group begins active. Released reads this same flag, so a later group
            // counts as released once the train activates it.
            group->SetActive(g == 0);
            for (int i = 0; i < sizes[g]; ++i)
                world->CreateEntity("Enemy" + std::to_string(i), group)->AddComponent<OnDestroyEnemy>();
            train->allEnemies.emplace_back(group);
        }
        for (int p = 0; p < positions; ++p) {
            Entity* spot = world->CreateEntity("Position" + std::to_string(p + 1));
            // Gives x = 20, 40, 60 with yaw 30, 60, 90, so the firing position reached can be told
            // from both place and heading.
            spot->transform().SetPosition({20.0f * float(p + 1), 10, 0});
            spot->transform().SetEulerAngles({0, 30.0f * float(p + 1), 0});
            train->allPositionsList.emplace_back(spot);
        }
        world->Attach(std::move(e));
    }
    Entity* Enemy(int group, int i) const { return train->allEnemies[size_t(group - 1)]->FindChild("Enemy" + std::to_string(i)); }
    // Removes enemies of a group now, as their deaths do a second after dying.
    void Remove(int group, std::initializer_list<int> enemies) {
        for (int i : enemies) world->Destroy(Enemy(group, i));
        // Steps one frame so that the removals have reached the train before the caller checks it.
        Frames(1);
    }
    bool Released(int group) const { return train->allEnemies[size_t(group - 1)]->IsActiveSelf(); }

    TrainMovement* train = nullptr;
    Entity* end = nullptr;
    Entity* jeep = nullptr;
};

// Samples just before and just after the 1 s reachTime. The train starts at the origin, so its
// position equals the distance it has travelled, and adding that to the helicopter's old place
// gives where it must be if boarding kept its world placement. Two more seconds at speed 10 add 20
// units.
TEST_F(TrainTest, StartsAfterItsReachTimeWithTheHelicopterAboardInItsWorldPlacement) {
    MakeTrain();
    GameManager::sendAlert = false;
    const Vec3 placed = helicopter->transform().position();
    world->StepSeconds(0.9);
    EXPECT_EQ(train->speed, 0);
    EXPECT_EQ(helicopter->entity()->parent(), nullptr);
    world->StepSeconds(0.15);
    EXPECT_EQ(train->speed, 10);
    EXPECT_TRUE(GameManager::sendAlert);
    ASSERT_EQ(helicopter->entity()->parent(), train->entity());
    const Vec3 trainAtStart = train->transform().position();
    EXPECT_LT(Math::Distance(helicopter->transform().position(), placed + trainAtStart), 1e-4f);
    world->StepSeconds(2);
    const Vec3 ridden = train->transform().position() - trainAtStart;
    EXPECT_NEAR(ridden.z, 20, 0.5f);
    EXPECT_LT(Math::Distance(helicopter->transform().position(), placed + trainAtStart + ridden), 1e-3f);
}

TEST_F(TrainTest, BoardingStopsASlideStillRunningAndAimingWorksOnTheMove) {
    MakeTrain();
    // A 10 s slide upwards, still far from finished when the helicopter boards at 1 s.
    Tween::MoveTo(helicopter->entity(), Vec3(0, 50, 0), {.time = 10});
    world->StepSeconds(1.05);
    EXPECT_EQ(Tween::Count(helicopter->entity()), 0);
    const float heightAboard = helicopter->transform().position().y;
    aim->SetEnabled(true);  // as play begins, with the level's yaw stops
    aim->clamXMax = 90;
    const float yawBefore = aim->rotationX;
    const Vec3 cameraBefore = camera->transform().position();
    for (int i = 0; i < 30; ++i) {
        aim->Aim({2, 0});
        Frames(1);
    }
    // An exact comparison is possible because the track runs along z, so the ride itself does not
    // change the height.
    EXPECT_EQ(helicopter->transform().position().y, heightAboard) << "the slide no longer lifts it";
    EXPECT_GT(aim->rotationX, yawBefore + 10) << "the drag still turns the rig";
    EXPECT_NEAR(rig->transform().localEulerAngles().y, aim->rotationX, 1e-3f);
    // 30 frames are half a second, which at speed 10 carries the camera 5 units along z.
    EXPECT_NEAR(camera->transform().position().z - cameraBefore.z, 5, 0.3f) << "and the camera rides along";
}

// The wait is smoothPosition minus 3 and not below zero: 5 gives 2 s, 8 gives 5 s, while 2 and 3
// release in the next frame.
TEST_F(TrainTest, NextGroupIsReleasedThreeSecondsBeforeTheHelicoptersMoveEnds) {
    struct Case {
        float smoothPosition;
        double releasedAfter;  // seconds after the clear; 0: the next frame
    };
    for (const Case c : {Case{5, 2}, Case{8, 5}, Case{2, 0}, Case{3, 0}}) {
        SCOPED_TRACE(c.smoothPosition);
        // Statics such as enemyCount outlive a world, so each row drops the old world, resets them
        // and then builds a new one.
        world.reset();
        Types::ResetStatics();
        Log::ClearLines();
        world = std::make_unique<World>();
        MakeTrain({2, 3, 1}, c.smoothPosition);
        world->StepSeconds(1.5);
        // Cleared by hand so that finding it true later shows that the release raised it again.
        GameManager::sendAlert = false;
        // The target for group 1 is 2, so the first removal must leave the train running and the
        // second must stop it.
        Remove(1, {0});
        EXPECT_TRUE(train->enabled());
        Remove(1, {1});  // the clear
        EXPECT_FALSE(train->enabled()) << "stopped";
        EXPECT_EQ(TrainMovement::enemyCount, 0);
        EXPECT_EQ(Log::Count("++++++++current area is  1"), 1u);
        const Vec3 stoppedAt = train->transform().position();
        if (c.releasedAfter > 0) {
            // Looks 0.05 s before the expected release, then steps 0.1 s to look just after it.
            world->StepSeconds(c.releasedAfter - 0.05);
            EXPECT_FALSE(Released(2));
            EXPECT_EQ(train->transform().position(), stoppedAt);
            world->StepSeconds(0.1);
        } else {
            Frames(1);
        }
        EXPECT_TRUE(Released(2));
        EXPECT_TRUE(train->enabled());
        EXPECT_EQ(train->currentArea, 2);
        EXPECT_TRUE(GameManager::sendAlert);
        // The helicopter's move to its first firing position ends on it, whenever the group comes
        // (and from then on the train carries it on).
        world->StepSeconds(c.smoothPosition - 0.1 - std::max(c.releasedAfter, 0.0));
        // About 0.1 s of the move is left here, so a tween must still exist; one that ended early
        // would fail.
        EXPECT_GT(Tween::Count(helicopter->entity()), 0);
        // Stops in the first frame without a tween. Another frame would let the moving train carry
        // the helicopter about 0.17 units off the spot, far outside the tolerance.
        for (int i = 0; i < 12 && Tween::Count(helicopter->entity()) > 0; ++i) Frames(1);
        const Vec3 spot = train->allPositionsList[0]->transform().position();
        EXPECT_LT(Math::Distance(helicopter->transform().position(), spot), 1e-3f);
        EXPECT_NEAR(helicopter->transform().eulerAngles().y, 30, 1e-3f);
    }
}

// The clear sets the count back to 0, so the straggler raises it to 1 before group 2 is out. Group
// 2 needs 3, and with that one already counted its second removal reaches it.
TEST_F(TrainTest, RemovalsBeforeTheReleaseCountForTheNextGroup) {
    MakeTrain({2, 3, 1});
    world->StepSeconds(1.5);
    Remove(1, {0, 1});  // group 1 cleared
    Remove(1, {2});     // a straggler of group 1, before group 2 is out
    EXPECT_EQ(TrainMovement::enemyCount, 1);
    // With the default smoothPosition of 5 the release comes 2 s after the clear, so 2.1 s is just
    // past it.
    world->StepSeconds(2.1);
    ASSERT_EQ(train->currentArea, 2);
    Remove(2, {0});
    EXPECT_TRUE(train->enabled()) << "two of three";
    Remove(2, {1});
    EXPECT_FALSE(train->enabled()) << "the straggler made the third";
    EXPECT_EQ(Log::Count("++++++++current area is  2"), 1u);
    EXPECT_TRUE(jeep->IsActiveSelf()) << "the jeep comes with the second group's fight";
}

// The count has to follow the removal of the object and not the moment of death: still 0 after
// 0.95 s, then 1 once the delay of 1 s is over.
TEST_F(TrainTest, AKillReachesTheTrainWhenItsObjectIsRemovedASecondAfterDeath) {
    MakeTrain();
    world->StepSeconds(1.5);
    world->Destroy(Enemy(1, 0), 1.0f);  // as a death removes the body
    world->StepSeconds(0.95);
    EXPECT_EQ(TrainMovement::enemyCount, 0);
    // The text has to match the train's own log line letter for letter, spelling included.
    EXPECT_EQ(Log::Count("ememy count is "), 0u);
    world->StepSeconds(0.1);
    EXPECT_EQ(TrainMovement::enemyCount, 1);
    EXPECT_EQ(Log::Count("current target is 2"), 1u);
    EXPECT_EQ(Log::Count("ememy count is 1"), 1u);
}

// Targets of 1 and a smoothPosition of 2 clear a group with one removal and release the next one
// straight away. The third group also meets its target, but the train must stay enabled, remain in
// area 3 and log no clear for it.
TEST_F(TrainTest, LastGroupDoesNotStopTheTrain) {
    MakeTrain({1, 1, 1}, 2);
    world->StepSeconds(1.5);
    Remove(1, {0});
    Frames(2);
    Remove(2, {0});
    Frames(2);
    ASSERT_EQ(train->currentArea, 3);
    Remove(3, {0});
    Frames(2);
    EXPECT_TRUE(train->enabled());
    EXPECT_EQ(train->currentArea, 3);
    EXPECT_EQ(Log::Count("++++++++current area is  3"), 0u);
}

TEST_F(TrainTest, AtTheEndOfTheTrackTheTrainReversesAndBacksAway) {
    MakeTrain();
    // Moved before the first step, so the ride is 20 units: 1 s of waiting and 2 s at speed 10.
    end->transform().SetPosition({0, 0, 20});
    world->StepSeconds(1.0 + 2.0 - 1.0 / 60);  // about one frame short of the end
    EXPECT_EQ(train->speed, 10);
    float previous = Math::Distance(train->transform().position(), end->transform().position());
    // Allows a few frames for rounding and stops as soon as the speed is no longer positive, while
    // the train still stands exactly on the end.
    for (int i = 0; i < 4 && train->speed > 0; ++i) Frames(1);
    EXPECT_EQ(train->speed, -10);
    EXPECT_EQ(train->transform().position(), end->transform().position());
    previous = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        const float d = Math::Distance(train->transform().position(), end->transform().position());
        // The distance must grow in every frame, so a train that turned round again or jittered
        // about the end would fail. After 30 frames at speed -10 it is 5 units back, at z = 15.
        EXPECT_GT(d, previous) << "frame " << i;
        previous = d;
    }
    EXPECT_NEAR(train->transform().position().z, 20 - 5, 0.2f) << "back along the track it came by";
    EXPECT_EQ(train->speed, -10);
}

// One target and no firing positions for three groups. Clearing group 1 misses position 0 and logs
// it, yet group 2 still comes out. Group 2 then has no target entry.
TEST_F(TrainTest, ShortListsSkipTheirStepWithOneErrorAndNeverReadPastTheirEnd) {
    MakeTrain({1}, 2, /*positions=*/0);
    world->StepSeconds(1.5);
    Remove(1, {0});
    EXPECT_EQ(Log::Count("allPositionsList[0] is missing"), 1u);
    Frames(2);
    ASSERT_EQ(train->currentArea, 2) << "the group is still released";
    // Removed one by one, each with its own frame, so the missing target is met three times and
    // must still be reported once.
    for (int i = 0; i < 3; ++i) Remove(2, {i});
    EXPECT_EQ(Log::Count("allTargetList[1] is missing"), 1u);
    EXPECT_TRUE(train->enabled()) << "no target: the group never clears";
    EXPECT_EQ(Log::Count("current target is"), 1u) << "only the line of group 1";
}

// Both references are removed after the train is attached but before the first frame. The start
// still happens and sets the speed to 10, but without a target the train stays at the origin, and
// each missing reference is reported once over 3 s of frames.
TEST_F(TrainTest, WithoutTrackEndOrHelicopterTheTrainWaitsAndSaysSo) {
    MakeTrain();
    train->target = nullptr;
    train->Helicopter = nullptr;
    world->StepSeconds(3);
    EXPECT_EQ(train->transform().position(), Vec3(0));
    EXPECT_EQ(Log::Count("target is not set"), 1u);
    EXPECT_EQ(Log::Count("Helicopter is not set"), 1u);
    EXPECT_EQ(train->speed, 10);
}

}  // namespace
}  // namespace vx::game::test
