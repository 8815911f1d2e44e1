/*
 * Starts tweens on an entity, steps the world at 60 frames a second and checks the transform,
 * colours or callbacks at chosen moments. The tweens of an entity are advanced by a TweenRunner
 * component found on that entity, so disabling it or the entity holds them. Completions and
 * updates can name an operation, which TweenProbe supplies: Arrived and Tagged write to one event
 * list shared by the probes, while Level keeps its values in the probe that was called. The
 * fixture clears the shared list before each test. Expected positions follow from elapsed time
 * over duration, put through the ease.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/GUITexture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Binding.h"
#include "engine/ui/Image.h"
#include "support/TestWorld.h"

namespace vx::test {
namespace {

std::vector<std::string> events;

class TweenProbe : public Behaviour {
    VX_COMPONENT(TweenProbe, Behaviour)
public:
    // The frame number shows in which frame the completion came, not just that it came.
    void Arrived() { events.push_back("arrived at " + std::to_string(World::Get().time().frameCount)); }
    void Tagged(std::string tag) { events.push_back("tag " + tag); }
    void Level(float v) { values.push_back(v); }
    std::vector<float> values;
    // Starts a tween from inside a frame step.
    bool startInFrame = false;
    void OnFrame() override {
        if (!startInFrame) return;
        // Cleared before the tween is made, so one request from a test starts one tween and not
        // one per frame.
        startInFrame = false;
        // Sixty units in one second is one unit per frame at 60 fps, so a tween that is a frame
        // early or late is off by a whole unit.
        Tween::MoveTo(entity(), Vec3(60, 0, 0), {.time = 1, .ease = Ease::Linear});
    }
};

}  // namespace
}  // namespace vx::test
using vx::test::TweenProbe;
// Operations are found by name at run time; a method left out here could not be reached through
// onComplete or onUpdateOperation.
VX_DESCRIBE(TweenProbe) { t.VX_OP(Arrived).VX_OP(Tagged).VX_OP(Level); }

namespace vx::test {
namespace {

constexpr float kFps = 60;

class TweenTest : public WorldTest {
protected:
    TweenTest() {
        events.clear();
        e = world->CreateEntity("Mover");
        probe = e->AddComponent<TweenProbe>();
    }
    void Seconds(double s) { world->StepSeconds(s, kFps); }
    float X() const { return e->transform().position().x; }

    Entity* e = nullptr;
    TweenProbe* probe = nullptr;
};

TEST_F(TweenTest, EaseOutExpoMoveCoversMostOfTheWayEarlyAndLandsExactlyAtTheEnd) {
    e->transform().SetPosition({0, 5, 0});
    Tween::MoveTo(e, Vec3(100, 5, -20), {.time = 5, .ease = Ease::OutExpo, .onComplete = "Arrived"});
    Seconds(1);
    // 1 − 2^(−10 × 0.2) of the way after a fifth of the time.
    EXPECT_NEAR(X(), 75.0f, 0.01f);
    Seconds(1);
    // The curve gives 1 − 2^(−4) = 0.9375 of the way after two of the five seconds, so about
    // 93.75.
    EXPECT_GT(X(), 90.0f);
    EXPECT_TRUE(events.empty());
    Seconds(3);
    // The formula alone stops at 1 − 2^(−10), about 99.9 here, so exact equality needs the last
    // frame to set the target itself.
    EXPECT_EQ(e->transform().position(), Vec3(100, 5, -20)) << "exactly on the target at 5 s";
    EXPECT_EQ(events, (std::vector<std::string>{"arrived at 300"}));
    EXPECT_EQ(Tween::Count(e), 0);
    Seconds(1);
    EXPECT_EQ(events.size(), 1u) << "completes once";
}

TEST_F(TweenTest, CurvesStartAtZeroEndAtOneAndTheSpringyOnesOvershoot) {
    struct Case {
        const char* name;
        bool overshoots;
    };
    // The last name is in capitals because parsing must ignore case.
    const std::vector<Case> cases = {
        {"linear", false},         {"easeInQuad", false},    {"easeOutQuad", false},
        {"easeInOutQuad", false},  {"easeInOutSine", false}, {"easeOutExpo", false},
        {"easeOutBounce", false},  {"easeOutBack", true},    {"easeOutElastic", true},
        {"spring", true},          {"easeInOutCubic", false}, {"EASEOUTEXPO", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ease ease = Ease::Linear;
        ASSERT_TRUE(ParseEase(c.name, ease));
        EXPECT_NEAR(Evaluate(ease, 0), 0, 2e-3f);
        // The tolerance leaves room for an exponential curve, whose formula gives 0.99902 at 1.
        EXPECT_NEAR(Evaluate(ease, 1), 1, 2e-3f);
        float highest = 0;
        for (int i = 0; i <= 1000; ++i) highest = std::max(highest, Evaluate(ease, i / 1000.0f));
        if (c.overshoots) EXPECT_GT(highest, 1.05f);
        else EXPECT_LE(highest, 1.0f + 1e-5f);
    }
    // A failed parse must leave the caller's value as it was, so a fallback set beforehand
    // survives.
    Ease ease = Ease::OutQuad;
    EXPECT_FALSE(ParseEase("easeSideways", ease));
    EXPECT_EQ(ease, Ease::OutQuad);
    EXPECT_STREQ(EaseName(Ease::OutElastic), "easeOutElastic");
    EXPECT_NEAR(Evaluate(Ease::InOutSine, 0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::InQuad, 0.5f), 0.25f, 1e-6f);
}

TEST_F(TweenTest, ElasticScaleOvershootsThenSettles) {
    // Only x and y are given, so z keeps its scale of 1. The tween runs from 2.5 down to the scale
    // held before the jump, which puts its overshoot below 1.
    Tween::ScaleFrom(e, Axes{.x = 2.5f, .y = 2.5f}, {.time = 1, .ease = Ease::OutElastic});
    EXPECT_EQ(e->transform().localScale(), Vec3(2.5f, 2.5f, 1)) << "a 'from' tween jumps at once";
    float lowest = 10;
    for (int i = 0; i < 60; ++i) {
        world->Step(1 / kFps);
        lowest = std::min(lowest, e->transform().localScale().x);
    }
    EXPECT_LT(lowest, 0.99f) << "passes the end value on the way";
    EXPECT_EQ(e->transform().localScale(), Vec3(1, 1, 1));
}

TEST_F(TweenTest, DelayedTweenLeavesItsPropertyAloneUntilTheDelayHasPassed) {
    Tween::MoveTo(e, Vec3(10, 0, 0), {.time = 1, .delay = 2, .ease = Ease::Linear});
    Seconds(1);
    EXPECT_EQ(X(), 0);
    // Something else moves it meanwhile: the tween starts from where it is when the delay ends.
    e->transform().SetPosition({4, 0, 0});
    Seconds(0.99);
    EXPECT_EQ(X(), 4);
    // Halfway from 4 to 10 is 7; a start value taken when the tween was requested would give 5.
    // One frame is worth 0.1, so the tolerance allows for one frame of rounding.
    Seconds(0.51);  // 0.5 s into the run
    EXPECT_NEAR(X(), 7, 0.12f);
    Seconds(0.5);
    EXPECT_EQ(X(), 10);
}

TEST_F(TweenTest, LaterRotationTakesOverWhenItsDelayHasPassed) {
    Tween::RotateTo(e, Vec3(0, 90, 0), {.time = 4, .ease = Ease::Linear, .onComplete = "Arrived"});
    // Both tweens turn the same entity, but the second must not disturb the first until its delay
    // is over. By then the first has made 2 of its 4 s, which is 45 degrees.
    Tween::RotateTo(e, Vec3(0, 0, 30), {.time = 1, .delay = 2, .ease = Ease::Linear});
    Seconds(1);
    EXPECT_NEAR(e->transform().eulerAngles().y, 22.5f, 0.1f) << "the first one runs";
    Seconds(1);
    EXPECT_NEAR(e->transform().eulerAngles().y, 45.0f, 0.1f);
    Seconds(0.5);
    // The second starts from (0, 45, 0) and heads for (0, 0, 30); the first has ended.
    EXPECT_NEAR(e->transform().eulerAngles().y, 22.5f, 0.5f);
    EXPECT_NEAR(e->transform().eulerAngles().z, 15.0f, 0.5f);
    Seconds(3);
    // The same rotation can be written with other Euler angles, so a small angle between the two
    // rotations is accepted too.
    EXPECT_TRUE(Math::Approximately(e->transform().eulerAngles(), Vec3(0, 0, 30)) ||
                Math::Angle(e->transform().rotation(), Math::Euler(0, 0, 30)) < 1e-2f);
    EXPECT_TRUE(events.empty()) << "an ended tween does not complete";
    EXPECT_EQ(Tween::Count(e), 0);
}

TEST_F(TweenTest, RotationsTurnTheShortWayRound) {
    e->transform().SetEulerAngles({0, 350, 0});
    // From 350 to 10 is 20 degrees forward through 360, so the halfway point is 0; plain
    // interpolation of the numbers would pass 180.
    Tween::RotateTo(e, Axes{.y = 10}, {.time = 1, .ease = Ease::Linear});
    Seconds(0.5);
    EXPECT_NEAR(Math::DeltaAngle(e->transform().eulerAngles().y, 0), 0, 0.2f) << "through 0, not through 180";
    Seconds(0.5);
    EXPECT_NEAR(e->transform().eulerAngles().y, 10, 1e-3f);
}

TEST_F(TweenTest, PingPongGoesBackAndForth) {
    Tween::MoveTo(e, Axes{.x = 10}, {.time = 2, .ease = Ease::Linear, .loop = LoopType::PingPong});
    struct Sample {
        double at;
        float x;
    };
    // A full round trip takes 4 s. At 6.5 s the tween is 2.5 s into its second trip, half a second
    // on the way back from 10, so at 7.5.
    const std::vector<Sample> samples = {{1, 5}, {2, 10}, {3, 5}, {4, 0}, {5, 5}, {6.5, 7.5f}, {8, 0}};
    double now = 0;
    for (const Sample& s : samples) {
        Seconds(s.at - now);
        now = s.at;
        EXPECT_NEAR(X(), s.x, 0.02f) << "at " << s.at << " s";
    }
    EXPECT_EQ(Tween::Count(e), 1) << "never finishes";

    Tween::StopAll(e);
    Tween::MoveTo(e, Axes{.x = 4}, {.time = 1, .ease = Ease::Linear, .loop = LoopType::Loop});
    Seconds(0.5);
    EXPECT_NEAR(X(), 2, 0.02f);
    // 1.25 s in all leaves 0.25 s of the second run, and a quarter of 4 is 1.
    Seconds(0.75);  // wrapped round: a quarter into the second run
    EXPECT_NEAR(X(), 1, 0.02f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensAndTheirDelays) {
    Tween::MoveTo(e, Axes{.x = 10}, {.time = 2, .ease = Ease::Linear});
    Tween::ScaleTo(e, Vec3(3), {.time = 1, .delay = 0.5f, .ease = Ease::Linear});
    Seconds(1);
    const float x = X();
    world->time().timeScale = 0;
    Seconds(5);
    EXPECT_EQ(X(), x);
    // After 1 s the scale tween has used its 0.5 s delay and half its run from 1 to 3, so it
    // stands at 2 and must stay there while time is stopped.
    EXPECT_EQ(e->transform().localScale().x, 1 + 2 * 0.5f);
    world->time().timeScale = 1;
    Seconds(1);
    EXPECT_EQ(X(), 10);
}

TEST_F(TweenTest, FromTweensJumpAtOnceAndEaseBack) {
    e->transform().SetLocalPosition({100, 50, 0});
    auto* image = e->AddComponent<Image>();
    image->color.a = 0.8f;
    // The position held before the jump becomes the goal, and y and z are not part of the tween.
    // Delay and run end after 0.9 s, so the check at 1 s expects the old position exactly.
    Tween::MoveFrom(e, Axes{.x = -800}, {.time = 0.4f, .delay = 0.5f});
    Tween::RotateFrom(e, Axes{.z = 20}, {.time = 0.4f});
    Tween::FadeFrom(e, 0, {.time = 1, .ease = Ease::Linear});
    EXPECT_EQ(e->transform().localPosition(), Vec3(-800, 50, 0)) << "jumps even with a delay";
    EXPECT_NEAR(e->transform().localEulerAngles().z, 20, 1e-3f);
    EXPECT_EQ(image->color.a, 0);
    Seconds(0.5);
    EXPECT_NEAR(image->color.a, 0.4f, 0.01f);
    Seconds(0.5);
    EXPECT_EQ(e->transform().localPosition(), Vec3(100, 50, 0));
    EXPECT_NEAR(e->transform().localEulerAngles().z, 0, 1e-3f);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
}

TEST_F(TweenTest, FadeReachesImagesTexturesMaterialsAndChildren) {
    auto* image = e->AddComponent<Image>();
    Entity* child = world->CreateEntity("Child", e);
    auto* mesh = child->AddComponent<MeshRenderer>();
    // The renderer already holds a material, as indexes 0 and 1 are both read below; the fade has
    // to reach each of them.
    mesh->materials.push_back(Material{});
    Entity* hiddenChild = world->CreateEntity("Hidden", e);
    // The fade runs from the parent, so an inactive child must fade as well and not show up opaque
    // when activated later.
    hiddenChild->SetActive(false);
    auto* texture = hiddenChild->AddComponent<GUITexture>();
    Tween::FadeTo(e, 0, {.time = 1, .ease = Ease::Linear});
    Seconds(0.5);
    EXPECT_NEAR(image->color.a, 0.5f, 0.01f);
    EXPECT_NEAR(mesh->materials[1].color.a, 0.5f, 0.01f);
    Seconds(0.5);
    EXPECT_EQ(image->color.a, 0);
    EXPECT_EQ(mesh->materials[0].color.a, 0);
    EXPECT_EQ(texture->color.a, 0);

    // Only the entity's own image comes back; the child's material stays at 0 from the first fade.
    Tween::FadeTo(e, 1, {.time = 1, .includeChildren = false});
    Seconds(1);
    EXPECT_EQ(image->color.a, 1);
    EXPECT_EQ(mesh->materials[0].color.a, 0);
}

TEST_F(TweenTest, DisabledRunnerOrInactiveEntityPauses) {
    Tween::MoveTo(e, Axes{.x = 10}, {.time = 1, .ease = Ease::Linear});
    Seconds(0.5);
    auto* runner = e->GetComponent<TweenRunner>();
    ASSERT_NE(runner, nullptr);
    runner->enabled = false;
    Seconds(2);
    EXPECT_NEAR(X(), 5, 0.01f);
    runner->enabled = true;
    e->SetActive(false);
    // Each pause is longer than the half second left to run, so a tween that kept counting would
    // have arrived at 10.
    Seconds(2);
    EXPECT_NEAR(X(), 5, 0.01f);
    e->SetActive(true);
    Seconds(0.5);
    EXPECT_EQ(X(), 10);
}

TEST_F(TweenTest, StopEndsTweensWithoutFinishingThem) {
    const Tween::Id move = Tween::MoveTo(e, Axes{.x = 10}, {.time = 1, .ease = Ease::Linear, .onComplete = "Arrived"});
    Tween::ScaleTo(e, Vec3(2), {.time = 1, .ease = Ease::Linear});
    EXPECT_TRUE(Tween::IsRunning(e, move));
    Seconds(0.5);
    // Stopping leaves x at the halfway value 5 instead of jumping to 10, and by id it leaves the
    // scale tween running.
    Tween::Stop(e, move);
    EXPECT_FALSE(Tween::IsRunning(e, move));
    EXPECT_EQ(Tween::Count(e), 1);
    Seconds(1);
    EXPECT_NEAR(X(), 5, 0.01f);
    EXPECT_EQ(e->transform().localScale(), Vec3(2));
    EXPECT_TRUE(events.empty());
    // By binding, through the runner's operation.
    Tween::MoveTo(e, Axes{.x = 0}, {.time = 1});
    EXPECT_TRUE(InvokeOperation(e, "TweenRunner", "StopAll", {}, "test"));
    EXPECT_EQ(Tween::Count(e), 0);
}

TEST_F(TweenTest, ValueTweensReportEveryFrameAndCompletionsReachTheirTarget) {
    Entity* other = world->CreateEntity("Other");
    auto* otherProbe = other->AddComponent<TweenProbe>();
    std::vector<float> seen;
    // The update callback holds a reference to the local list, so the tween has to end before the
    // test returns; 0.05 s is three frames and six are stepped.
    Tween::ValueTo(e, 10, 20,
                   {.time = 0.05f, .ease = Ease::Linear, .onComplete = "Tagged", .onCompleteTarget = other,
                    .onCompleteArg = std::string("done"), .onUpdate = [&](float v) { seen.push_back(v); },
                    .onUpdateOperation = "Level"});
    Seconds(0.1);
    ASSERT_GE(seen.size(), 3u);
    // The first report comes after one frame, a third of the way: 10 + 10/3 = 13.33, not the start
    // value 10.
    EXPECT_NEAR(seen[0], 10 + 10 * (1 / 60.0f) / 0.05f, 1e-3f);
    EXPECT_EQ(seen.back(), 20);
    EXPECT_EQ(probe->values, seen) << "the named operation hears the same values";
    // The completion target receives the completion alone; updates go to the entity that owns the
    // tween.
    EXPECT_TRUE(otherProbe->values.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"tag done"}));
}

TEST_F(TweenTest, TweenMadeDuringAFrameCountsFromThatFrame) {
    Seconds(1);
    probe->startInFrame = true;
    world->Step(1 / kFps);  // made in this frame's frame step: no time has passed for it yet
    EXPECT_EQ(X(), 0);
    // Half a second at 60 units a second gives 30; counting the frame that made the tween would
    // give 31.
    Seconds(0.5);
    EXPECT_NEAR(X(), 30, 0.01f);
}

TEST_F(TweenTest, CompletionCanChainTheNextTween) {
    // The completion callback of one tween starts another on the same entity.
    Tween::ValueTo(e, 0, 1,
                   {.time = 0.5f, .ease = Ease::Linear, .onUpdate = [this](float v) {
                        // The last value reported is the end value itself, so this test on 1
                        // passes when the tween finishes. The new tween joins the same entity
                        // while its tweens are being updated, which must not upset that update.
                        if (v >= 1) Tween::MoveTo(e, Axes{.x = 3}, {.time = 0.5f, .ease = Ease::Linear});
                    }});
    Seconds(1.01);
    EXPECT_NEAR(X(), 3, 0.05f);
}

TEST_F(TweenTest, BadRequestsAreLoggedAndIgnored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An id of 0 marks a refused request, so no running tween may have it.
    EXPECT_EQ(Tween::MoveTo(nullptr, Vec3(1)), 0u);
    EXPECT_TRUE(Log::Contains("move tween on no entity", LogLevel::Error));
    EXPECT_EQ(Tween::MoveTo(e, Vec3(nan, 0, 0)), 0u);
    EXPECT_TRUE(Log::Contains("not a finite number", LogLevel::Error));
    EXPECT_EQ(Tween::Count(e), 0);
    // A broken time ends the tween at once, on its target.
    Tween::MoveTo(e, Vec3(1, 2, 3), {.time = nan});
    Seconds(0.02);
    EXPECT_EQ(e->transform().position(), Vec3(1, 2, 3));
    EXPECT_TRUE(Log::Contains("is not a duration", LogLevel::Error));
    // An unknown completion operation is an error line, nothing more.
    Tween::MoveTo(e, Vec3(0), {.time = 0.1f, .onComplete = "NoSuchOperation"});
    Seconds(0.2);
    EXPECT_TRUE(Log::Contains("named 'NoSuchOperation'", LogLevel::Error));
}

}  // namespace
}  // namespace vx::test
