// The enemy helicopter: approach, hover bursts, banked moves, the player's losses.
#include "engine/Log.h"
#include "game/core/PrefKeys.h"
#include "game/enemies/HelicopterAi.h"
#include "game/enemies/VehicleTest.h"

namespace vx::game::test {
namespace {

class HelicopterAiTest : public VehicleTest {
protected:
    // A helicopter at (0, 20, 0) with two guns; its approach point `approachAt` away along +z.
    HelicopterAi* Make(float smoothPosition, float approachAt = 2, float speed = 10) {
        auto e = world->NewDetachedEntity("EnemyHelicopter");
        e->transform().SetPosition({0, 20, 0});
        heli = e->AddComponent<HelicopterAi>();
        heli->target = Spot("Approach", {0, 20, approachAt});
        heli->reachedTarget = Spot("Hover1", {10, 20, 30}, {0, 180, 0});
        heli->changeTarget = Spot("Hover2", {-10, 20, 30}, {0, 180, 0});
        heli->smoothPosition = smoothPosition;
        heli->smoothRotation = 1;
        heli->speed = speed;
        gun1 = Muzzle("Gun1", e.get());
        gun2 = Muzzle("Gun2", e.get());
        gun1->transform().SetLocalPosition({-1.6f, -0.6f, 1.2f});
        gun2->transform().SetLocalPosition({1.6f, -0.6f, 1.2f});
        heli->guns = {gun1, gun2};
        world->Attach(std::move(e));
        return heli;
    }
    int Volleys() const { return Shots(gun1); }
    double NextVolley() {
        const int before = Volleys();
        return Until([&] { return Volleys() > before; });
    }

    HelicopterAi* heli = nullptr;
    Entity* gun1 = nullptr;
    Entity* gun2 = nullptr;
};

TEST_F(HelicopterAiTest, FirstBurstFollowsSmoothPositionLessFourSeconds) {
    struct Case {
        float smoothPosition;
        int framesToFirstVolley;  // after the frame that begins the hover
    };
    // Up to 4 s the first wait is one frame; beyond, smoothPosition - 4 seconds.
    for (const Case c : {Case{3, 1}, Case{4, 1}, Case{5, 60}, Case{7, 180}}) {
        SCOPED_TRACE(c.smoothPosition);
        Make(c.smoothPosition);
        Frames(1);
        ASSERT_FALSE(heli->isRunning) << "2 units from its approach point: hovering at once";
        EXPECT_FALSE(heli->isReached);
        Frames(c.framesToFirstVolley - 1);
        EXPECT_EQ(Volleys(), 0);
        Frames(1);
        EXPECT_EQ(Volleys(), 1);
        EXPECT_EQ(Shots(gun2), 1) << "every gun fires in each volley";
        EXPECT_TRUE(heli->isReached);
        world->Destroy(heli->entity());
        Frames(1);
    }
}

TEST_F(HelicopterAiTest, ApproachFliesInUntilWithinThreeUnits) {
    struct Case {
        float approachAt;
        double hoverBy;  // seconds of flight at 10 units a second
    };
    for (const Case c : {Case{2, 0}, Case{3, 0}, Case{33, 3.0}, Case{53, 5.0}}) {
        SCOPED_TRACE(c.approachAt);
        Make(10, c.approachAt);
        const double start = Now();
        const double hovering = Until([&] { return !heli->isRunning; });
        EXPECT_NEAR(hovering - start, c.hoverBy, 2.0 / 60);
        EXPECT_LE(heli->distance, 3.0f);
        EXPECT_GT(heli->distance, c.approachAt > 3 ? 2.5f : -1.0f);
        world->Destroy(heli->entity());
        Frames(1);
    }
}

TEST_F(HelicopterAiTest, ACycleIsSixVolleysAndTwentyFourHealth) {
    Make(4);
    const double first = NextVolley();
    // Volleys at 0, 0.5 and 1 s, the move, then 6, 6.5 and 7 s; the next cycle at 9 s.
    const double expected[] = {0.5, 1.0, 6.0, 6.5, 7.0, 9.0};
    for (const double at : expected) {
        SCOPED_TRACE(at);
        EXPECT_NEAR(NextVolley() - first, at, 1.5 / 60);
    }
    EXPECT_EQ(Volleys(), 7);
    EXPECT_EQ(Shots(gun2), 7);
    // The first cycle's six hurts have landed (the last one at 7.5 s); the 7th volley's has not.
    EXPECT_FLOAT_EQ(Lost(), 24);
    StepSeconds(0.55);
    EXPECT_FLOAT_EQ(Lost(), 28);
}

TEST_F(HelicopterAiTest, EachVolleyHurtsAndShakesHalfASecondLater) {
    Make(4);
    NextVolley();
    StepSeconds(0.45);
    EXPECT_FLOAT_EQ(Lost(), 0);
    EXPECT_EQ(shake->shakeDuration, 0);
    StepSeconds(0.1);
    EXPECT_FLOAT_EQ(Lost(), 4);
    EXPECT_GT(shake->shakeDuration, 0.8f);
    EXPECT_EQ(shake->shakeAmount, 0.05f);
    EXPECT_EQ(shake->decreaseFactor, 2);
}

TEST_F(HelicopterAiTest, MovesBetweenHoverPositionsWithABankedTurn) {
    Make(4);
    const double first = NextVolley();
    auto at = [&](double t) { StepSeconds(first + t - Now()); };
    at(2.9);  // nearly at the first hover position, easing out since the hover began
    EXPECT_LT(Math::Distance(heli->transform().position(), Vec3(10, 20, 30)), 0.5f);
    at(4.5);  // the move to the second position began at 3 s: banked by +20 after the 1 s turn
    EXPECT_NEAR(heli->transform().eulerAngles().z, 20, 0.1f);
    EXPECT_NEAR(heli->transform().eulerAngles().y, 180, 0.1f);
    at(6.2);  // levelled out by the turn that waited 2 s
    EXPECT_NEAR(heli->transform().eulerAngles().z, 0, 0.1f);
    at(8.9);
    EXPECT_LT(Math::Distance(heli->transform().position(), Vec3(-10, 20, 30)), 1e-3f);
    at(10.5);  // and back at 9 s, banked the other way
    EXPECT_NEAR(heli->transform().eulerAngles().z, 340, 0.1f);
}

TEST_F(HelicopterAiTest, DestroyedDuringItsFirstBurstItsCycleStillRunsOut) {
    Make(4);
    NextVolley();
    // What the helicopter's hit receiver does.
    heli->isActive = false;
    heli->SetEnabled(false);
    StepSeconds(30);
    EXPECT_EQ(Volleys(), 6) << "the rest of the cycle, and no more";
    EXPECT_FLOAT_EQ(Lost(), 24);
    EXPECT_LT(Math::Distance(heli->transform().position(), Vec3(10, 20, 30)), 1e-3f)
        << "its tweens ran on too, back to the first position";
}

TEST_F(HelicopterAiTest, SoundKeySilencesTheBurstsAndChangesNothingElse) {
    struct Case {
        int soundKey;
        int reports;
    };
    for (const Case c : {Case{0, 6}, Case{1, 0}}) {
        SCOPED_TRACE(c.soundKey);
        Pref::soundKey.Set(c.soundKey);
        const int reports0 = Reports();
        const float lost0 = Lost();
        Make(4);
        NextVolley();
        StepSeconds(8.5);
        EXPECT_EQ(Reports() - reports0, c.reports);
        EXPECT_EQ(Volleys(), 6);
        EXPECT_FLOAT_EQ(Lost() - lost0, 24);
        world->Destroy(heli->entity());
        Frames(1);
    }
}

TEST_F(HelicopterAiTest, MissingPartsSkipTheirStepWithOneError) {
    Make(4);
    Entity* bare = world->CreateEntity("Bare");
    heli->guns = {nullptr, bare, gun2};
    heli->changeTarget = nullptr;
    StepSeconds(17);  // two cycles
    EXPECT_EQ(Shots(gun2), 12) << "the good gun fires on";
    EXPECT_FLOAT_EQ(Lost(), 48);
    EXPECT_EQ(Log::Count("guns[0] is not set"), 1u);
    EXPECT_EQ(Log::Count("guns[1] has no EnemyShoot"), 1u);
    EXPECT_EQ(Log::Count("changeTarget is not set"), 1u);

    Log::ClearLines();
    heli->isActive = false;
    auto e = world->NewDetachedEntity("Lost");
    auto* lost = e->AddComponent<HelicopterAi>();
    world->Attach(std::move(e));
    StepSeconds(2);
    EXPECT_TRUE(lost->isRunning) << "no approach point: it waits";
    EXPECT_EQ(Log::Count("target is not set"), 1u);
}

}  // namespace
}  // namespace vx::game::test
