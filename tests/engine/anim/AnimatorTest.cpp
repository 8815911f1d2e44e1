#include "engine/anim/Animator.h"

#include <cmath>
#include <limits>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimTestData.h"

namespace vx::test {
namespace {

class AnimatorTest : public AnimDataTest {
protected:
    AnimatorTest() { Controller("Soldier", kSoldierController); }

    Animator* Soldier(const std::string& name = "soldier") {
        auto e = world->NewDetachedEntity(name);
        auto* a = e->AddComponent<Animator>();
        a->controller = "Soldier";
        world->Attach(std::move(e));
        return a;
    }
    // Frames until the animator is in `state`, at most `limit`; returns how many it took.
    int FramesUntil(Animator& a, const char* state, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (a.IsInState(state)) return i;
        }
        return -1;
    }
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithDefaultParameters) {
    Animator* a = Soldier();
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_FALSE(a->IsInState("Walk"));
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_EQ(a->GetInteger("animCount"), 0);
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.5f);
    EXPECT_FALSE(a->GetBool("dead"));
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0);
    EXPECT_TRUE(a->HasParameter("shoot"));
    EXPECT_FALSE(a->HasParameter("jump"));
}

TEST_F(AnimatorTest, NormalizedTimeGrowsByFrameTimeOverLengthAndKeepsGrowingPastOne) {
    Animator* a = Soldier();
    Frames(1);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0);  // the first step shows the state's start
    Frames(90);
    EXPECT_NEAR(a->normalizedTime(), 1.5, 1e-4);  // looping Idle, 1 s long
    a->SetFloat("speed", 3);
    a->Play("Run");  // state speed 2
    Frames(1);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0);
    Frames(30);
    EXPECT_NEAR(a->normalizedTime(), 1.0, 1e-4);
    a->speed = 0.5f;
    Frames(60);
    EXPECT_NEAR(a->normalizedTime(), 2.0, 1e-4);
    a->SetInteger("animCount", 2);
    a->Play("Reload");  // one pass of 2 s, not looping: it goes on past 1 as well
    a->speed = 1;
    Frames(1 + 300);
    EXPECT_NEAR(a->normalizedTime(), 2.5, 1e-4);
    EXPECT_TRUE(a->IsInState("Reload"));
}

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsUsedUp) {
    Animator* a = Soldier();
    Frames(1);
    a->SetTrigger("shoot");
    Frames(1);
    EXPECT_TRUE(a->IsInState("Shoot"));
    // Shoot is 0.5 s with an exit at 1: back to Idle after 30 frames, and the trigger is gone.
    EXPECT_EQ(FramesUntil(*a, "Idle"), 30);
    Frames(60);
    EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorTest, AnUnusedTriggerWaitsUntilATransitionTakesItOrItIsReset) {
    Animator* a = Soldier();
    a->SetInteger("animCount", 2);
    Frames(1);
    ASSERT_TRUE(a->IsInState("Reload"));
    a->SetTrigger("shoot");  // Reload has no use for it
    Frames(10);
    EXPECT_TRUE(a->IsInState("Reload"));
    a->SetInteger("animCount", 0);
    Frames(1);
    EXPECT_TRUE(a->IsInState("Idle"));
    Frames(1);
    EXPECT_TRUE(a->IsInState("Shoot"));  // the waiting trigger fired here

    a->Play("Reload");
    a->SetTrigger("shoot");
    a->ResetTrigger("shoot");
    Frames(1);
    a->Play("Idle");
    Frames(2);
    EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorTest, ConditionsCompareParameters) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> set;
        const char* state;
    };
    const std::vector<Case> cases = {
        {"int equals", [](Animator& a) { a.SetInteger("animCount", 2); }, "Reload"},
        {"int not equal to its value", [](Animator& a) { a.SetInteger("animCount", 3); }, "Idle"},
        {"float greater", [](Animator& a) { a.SetFloat("speed", 1.5f); }, "Run"},
        {"float not greater", [](Animator& a) { a.SetFloat("speed", 1.0f); }, "Idle"},
        {"bool true from any state", [](Animator& a) { a.SetBool("dead", true); }, "Die"},
    };
    for (const Case& c : cases) {
        Animator* a = Soldier(c.what);
        c.set(*a);
        Frames(1);
        EXPECT_TRUE(a->IsInState(c.state)) << c.what << ": in " << a->currentState();
    }
    // And back out: notEqual and less.
    Animator* a = Soldier("back");
    a->SetInteger("animCount", 2);
    a->SetFloat("speed", 3);
    Frames(1);
    EXPECT_TRUE(a->IsInState("Reload"));
    a->SetInteger("animCount", 1);
    Frames(2);
    EXPECT_TRUE(a->IsInState("Run"));
    a->SetFloat("speed", 0.2f);
    Frames(1);
    EXPECT_TRUE(a->IsInState("Idle"));
}

// Transitions that did not hold are not tried again while only time moves; whatever else can make
// one hold must bring them back: a parameter set while an exit time is awaited, a state entered
// from outside the step, another controller.
TEST_F(AnimatorTest, TransitionsThatDidNotHoldAreTriedAgainWhenAnythingButTimeChanges) {
    {
        SCOPED_TRACE("a parameter set while the exit time is awaited");
        Animator* a = Soldier("waiting");
        a->Play("Walk");
        Frames(10);
        a->SetInteger("animCount", 1);
        EXPECT_EQ(FramesUntil(*a, "Idle"), 21);  // Walk -> Idle at half a pass, as if set at once
    }
    {
        SCOPED_TRACE("a state entered by Play whose transition the parameters already allow");
        Animator* a = Soldier("played");
        a->Play("Walk");
        a->SetFloat("speed", 3);  // Walk has no use for it
        Frames(5);
        ASSERT_TRUE(a->IsInState("Walk"));
        a->Play("Idle");
        EXPECT_EQ(FramesUntil(*a, "Run", 5), 1);
    }
    {
        SCOPED_TRACE("another controller whose defaults allow a transition");
        world->GetSystem<AnimationSystem>().AddController("Eager", [] {
            std::vector<std::string> errors;
            return AnimatorController::FromJson(Json::parse(R"({"parameters": [{"name": "ready", "type": "bool", "default": true}],
                "states": [{"name": "A"}, {"name": "B"}, {"name": "C", "length": 0.5}],
                "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "ready", "mode": "true"}]},
                                {"from": "*", "to": "C", "exitTime": 2}]})"),
                                                "Eager", "inline", errors);
        }());
        Animator* a = Soldier("swapped");
        Frames(5);
        ASSERT_TRUE(a->IsInState("Idle"));
        a->controller = "Eager";
        EXPECT_EQ(FramesUntil(*a, "B", 5), 1);
        EXPECT_EQ(FramesUntil(*a, "C", 300), 120);  // an any-state exit time, with nothing else changing
    }
}

TEST_F(AnimatorTest, OneTransitionAFrameOwnStateFirstThenAnyState) {
    Animator* a = Soldier();
    // Idle's own transitions in file order: shoot is listed before animCount == 2.
    a->SetTrigger("shoot");
    a->SetInteger("animCount", 2);
    a->SetBool("dead", true);
    Frames(1);
    EXPECT_TRUE(a->IsInState("Shoot"));
    Frames(1);
    EXPECT_TRUE(a->IsInState("Die"));
    // An any-state transition does not re-enter the state it leads to.
    Frames(90);
    EXPECT_TRUE(a->IsInState("Die"));
    EXPECT_NEAR(a->normalizedTime(), 1.5, 1e-4);
}

TEST_F(AnimatorTest, AnExitTimeHoldsATransitionBackUntilThePassReachesIt) {
    Animator* a = Soldier();
    a->Play("Walk");
    a->SetInteger("animCount", 1);
    // Walk -> Idle waits for half a pass of 1 s.
    EXPECT_EQ(FramesUntil(*a, "Idle"), 31);
}

TEST_F(AnimatorTest, NothingMovesAtTimeScaleZero) {
    Animator* a = Soldier();
    Frames(10);
    world->time().timeScale = 0;
    const float before = a->normalizedTime();
    a->SetTrigger("shoot");
    Frames(30);
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_FLOAT_EQ(a->normalizedTime(), before);
    world->time().timeScale = 1;
    Frames(1);
    EXPECT_TRUE(a->IsInState("Shoot"));
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStill) {
    Animator* a = Soldier();
    a->enabled = false;
    a->SetTrigger("shoot");
    Frames(30);
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0);
    a->enabled = true;
    Frames(1);
    EXPECT_TRUE(a->IsInState("Shoot"));
}

TEST_F(AnimatorTest, ReactivationStartsAfreshFromTheDefaults) {
    Animator* a = Soldier();
    a->SetInteger("animCount", 2);
    Frames(5);
    ASSERT_TRUE(a->IsInState("Reload"));
    a->entity()->SetActive(false);
    Frames(5);
    a->entity()->SetActive(true);
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_EQ(a->GetInteger("animCount"), 0);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0);
}

TEST_F(AnimatorTest, UnknownNamesWarnOnceAndChangeNothing) {
    Animator* a = Soldier();
    a->SetTrigger("jump");
    a->SetTrigger("jump");
    a->SetInteger("shoot", 3);  // a trigger, not an int
    a->SetFloat("speed", std::nanf(""));
    a->Play("Fly");
    EXPECT_EQ(Log::Count("parameter 'jump' does not exist"), 1u);
    EXPECT_EQ(Log::Count("'shoot' is a trigger, not a int"), 1u);
    EXPECT_TRUE(Log::Contains("not finite", LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("no state 'Fly'", LogLevel::Warning));
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.5f);
    Frames(2);
    EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorTest, AMissingControllerIsReportedAndTheAnimatorDoesNothing) {
    auto e = world->NewDetachedEntity("lost");
    auto* a = e->AddComponent<Animator>();
    a->controller = "NoSuchController";
    world->Attach(std::move(e));
    Frames(3);
    a->SetTrigger("shoot");
    EXPECT_FALSE(a->IsInState("Idle"));
    EXPECT_EQ(a->currentState(), "");
    EXPECT_EQ(a->GetInteger("animCount"), 0);
    EXPECT_EQ(Log::Count("animator controller 'NoSuchController'"), 1u);
    EXPECT_EQ(Log::Count("has no controller"), 1u);
    // Pointing it at a real controller later works.
    a->controller = "Soldier";
    EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorTest, AStateWithAClipPosesTheFigure) {
    Clip("IdlePose", R"({"length": 2, "channels": [
        {"path": "Arm", "property": "localPosition", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 2, "value": [0, 4, 0]}]}]})");
    auto e = world->NewDetachedEntity("figure");
    auto* a = e->AddComponent<Animator>();
    a->controller = "Soldier";
    Entity* figure = world->Attach(std::move(e));
    Entity* arm = world->CreateEntity("Arm", figure);
    Frames(31);  // half a pass of Idle: half of the clip's 2 s
    EXPECT_NEAR(arm->transform().localPosition().y, 2.0f, 1e-3);
    Frames(60);  // Idle loops: half a pass again
    EXPECT_NEAR(arm->transform().localPosition().y, 2.0f, 1e-3);
    a->applyPose = false;
    Frames(15);
    EXPECT_NEAR(arm->transform().localPosition().y, 2.0f, 1e-3);
}

// A pose value the bone already holds is not written again; one that game code changed since the
// last frame is, even when the clip's value stayed the same.
TEST_F(AnimatorTest, ClipPosesBonesThatGameCodeMovedOrTurnedEvenWhenTheClipHoldsStill) {
    Clip("IdlePose", R"({"length": 2, "channels": [
        {"path": "Arm", "property": "localPosition", "keys": [{"t": 0, "value": [0, 1, 0]}]},
        {"path": "Arm", "property": "localEulerAngles", "keys": [{"t": 0, "value": [10, 20, 0]}]},
        {"path": "Arm", "property": "localScale", "keys": [{"t": 0, "value": [1, 2, 1]}]},
        {"path": "Arm/Hand", "property": "localEulerAngles", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 2, "value": [0, 90, 0]}]}]})");
    auto e = world->NewDetachedEntity("figure");
    e->AddComponent<Animator>()->controller = "Soldier";
    Entity* figure = world->Attach(std::move(e));
    Entity* arm = world->CreateEntity("Arm", figure);
    Entity* hand = world->CreateEntity("Hand", arm);
    Frames(2);
    Transform& t = arm->transform();
    const Quat held = Math::Euler(10, 20, 0);
    const struct {
        const char* what;
        void (*change)(Transform&);
    } changes[] = {
        {"moved", [](Transform& x) { x.SetLocalPosition({5, 5, 5}); }},
        {"turned", [](Transform& x) { x.SetLocalEulerAngles({0, 0, 45}); }},
        {"scaled", [](Transform& x) { x.SetLocalScale({3, 3, 3}); }},
        {"turned to angles read back", [](Transform& x) { x.SetLocalEulerAngles(x.localEulerAngles() + Vec3(0, 1, 0)); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change(t);
        Frames(1);
        EXPECT_EQ(t.localPosition(), Vec3(0, 1, 0));
        EXPECT_EQ(t.localRotation(), glm::normalize(held));
        EXPECT_EQ(t.localScale(), Vec3(1, 2, 1));
        // The hand's world placement follows its posed parent.
        EXPECT_NEAR(Math::Distance(hand->transform().position(), figure->transform().TransformPoint({0, 1, 0})), 0, 1e-5f);
    }
    const float y = hand->transform().localEulerAngles().y;
    Frames(30);
    EXPECT_GT(hand->transform().localEulerAngles().y, y + 10);  // the keyed channel goes on moving
}

TEST_F(AnimatorTest, ControllersMadeInCodeWork) {
    std::vector<std::string> errors;
    auto c = AnimatorController::FromJson(Json::parse(R"({"parameters": [{"name": "go", "type": "bool"}],
        "states": [{"name": "A"}, {"name": "B"}],
        "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "go", "mode": "true"}]}]})"),
                                          "Inline", "inline", errors);
    EXPECT_TRUE(errors.empty());
    world->GetSystem<AnimationSystem>().AddController("Inline", c);
    auto* a = world->CreateEntity("x")->AddComponent<Animator>();
    a->controller = "Inline";
    EXPECT_TRUE(a->IsInState("A"));
    a->SetBool("go", true);
    Frames(1);
    EXPECT_TRUE(a->IsInState("B"));
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

// A speed past the float range once gave an infinite, then NaN, time, and the pose sampling
// read past the end of its keys.
TEST_F(AnimatorTest, AnySpeedLeavesTimeAndPoseFinite) {
    Clip("IdlePose", R"({"length": 2, "channels": [
        {"path": "Arm", "property": "localPosition", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 2, "value": [0, 4, 0]}]},
        {"path": "Arm/Hand", "property": "active", "keys": [{"t": 0, "value": true}, {"t": 1, "value": false}]}]})");
    const float cases[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(), 3e38f, -3e38f, std::numeric_limits<float>::max()};
    for (const float speed : cases) {
        SCOPED_TRACE(speed);
        auto e = world->NewDetachedEntity("figure");
        auto* a = e->AddComponent<Animator>();
        a->controller = "Soldier";
        Entity* figure = world->Attach(std::move(e));
        Entity* arm = world->CreateEntity("Arm", figure);
        world->CreateEntity("Hand", arm);
        Frames(2);
        a->speed = speed;
        Frames(5);
        EXPECT_TRUE(std::isfinite(a->normalizedTime()));
        const Vec3 p = arm->transform().localPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 4);
        world->ClearScene();
    }
}

// A sampler that keeps its place among the keys finds, for any order of times, the values of a
// search from scratch (keys sharing a time included: the last of them counts).
TEST(ClipSamplingTest, KeptKeyPlaceGivesTheValuesOfAFreshSearch) {
    ClipChannel ch;
    ch.keys = {{0, Vec3(0), true}, {0.5f, Vec3(1, 0, 0), true}, {1, Vec3(2, 0, 0), true}, {1, Vec3(5, 0, 0), true},
               {1.25f, Vec3(0, 3, 0), true}, {3, Vec3(0, 0, 7), true}};
    auto fresh = [&](float t) {
        if (!(t > ch.keys.front().t)) return ch.keys.front().value;
        if (t >= ch.keys.back().t) return ch.keys.back().value;
        size_t i = 0;
        while (ch.keys[i + 1].t <= t) ++i;
        const ClipKey& a = ch.keys[i];
        const ClipKey& b = ch.keys[i + 1];
        return a.value + (b.value - a.value) * ((t - a.t) / (b.t - a.t));
    };
    std::vector<float> times;
    for (int i = 0; i <= 200; ++i) times.push_back(static_cast<float>(i) / 60.0f);  // forward, frame by frame
    for (float t : {2.9f, 0.1f, 1.0f, 1.0f, 0.9999f, 1.2f, 0.5f, 0.4999f, 3.0f, -1.0f, 1.1f, 0.0f, 2.0f})
        times.push_back(t);  // jumps both ways, onto keys and shared times
    times.push_back(std::numeric_limits<float>::quiet_NaN());
    times.push_back(0.75f);
    size_t cursor = 0;
    for (const float t : times) {
        SCOPED_TRACE(t);
        EXPECT_EQ(ch.SampleVector(t, cursor), fresh(t));
        EXPECT_EQ(ch.SampleVector(t), fresh(t));
        EXPECT_LT(cursor, ch.keys.size());
    }
}

TEST(ClipSamplingTest, SamplingIsSafeForAnyTime) {
    ClipChannel ch;
    ch.keys = {{0, Vec3(1), true}, {1, Vec3(2), false}, {2, Vec3(3), true}};
    const struct {
        float t;
        Vec3 value;
        bool active;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), Vec3(1), true},
        {-std::numeric_limits<float>::infinity(), Vec3(1), true},
        {std::numeric_limits<float>::infinity(), Vec3(3), true},
        {-1, Vec3(1), true},
        {0.5f, Vec3(1.5f), true},
        {1.5f, Vec3(2.5f), false},
        {1e30f, Vec3(3), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(ch.SampleVector(c.t), c.value);
        EXPECT_EQ(ch.SampleActive(c.t), c.active);
    }
    for (const WrapMode mode : {WrapMode::Once, WrapMode::Loop, WrapMode::PingPong, WrapMode::ClampForever}) {
        AnimationClip clip;
        clip.length = 2;
        clip.wrapMode = mode;
        for (const double time : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), 1e300}) {
            const float t = clip.WrapTime(time);
            EXPECT_TRUE(t >= 0 && t <= 2) << static_cast<int>(mode) << " " << time << " -> " << t;
        }
    }
}

}  // namespace
}  // namespace vx::test
