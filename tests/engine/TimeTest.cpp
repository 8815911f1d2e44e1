/*
 * Checks how a World turns the length passed to Step into game time, unscaled time and fixed
 * physics steps. A Clock component records what its callbacks see: physics steps add to a running
 * count, and the frame step after them stores that count and restarts it from zero. The tests set
 * the world's time fields, step some frames and compare the records with totals worked out by
 * hand. Fresh gives a new world and clock, so cases in a loop share no counts.
 */
#include <cmath>
#include <vector>

#include "support/TestWorld.h"

namespace vx::test {
namespace {

class Clock : public Behaviour {
    VX_COMPONENT(Clock, Behaviour)
public:
    std::vector<int> stepsPerFrame;  // physics steps seen in each frame
    std::vector<float> frameDeltas;  // deltaTime seen by each frame step
    int steps = 0;
    bool physicsSawFixedStep = true;

    void OnPhysicsStep() override {
        ++steps;
        const Time& t = world().time();
        physicsSawFixedStep = physicsSawFixedStep && t.inPhysicsStep && t.deltaTime == t.fixedDeltaTime;
    }
    void OnFrame() override {
        // This relies on physics steps running before the frame step of the same world step; the
        // other way round, each count would land one frame late.
        stepsPerFrame.push_back(steps);
        steps = 0;
        frameDeltas.push_back(world().time().deltaTime);
    }
};

}  // namespace
}  // namespace vx::test
using vx::test::Clock;
VX_DESCRIBE(Clock) {}

namespace vx::test {
namespace {

class TimeTest : public WorldTest {
protected:
    TimeTest() { Fresh(); }
    // The old clock goes with the old world, so the pointer has to be fetched again here.
    void Fresh() {
        world = std::make_unique<World>();
        clock = world->CreateEntity("clock")->AddComponent<Clock>();
    }
    int TotalSteps() const {
        int n = 0;
        for (int s : clock->stepsPerFrame) n += s;
        return n;
    }
    Clock* clock = nullptr;
};

TEST_F(TimeTest, FrameTimeIsClampedToAThirdOfASecondThenScaled) {
    struct Case {
        float unscaled;
        float scale;
        float expectDelta;
    };
    // The clamp comes before the scale: 0.5 s at scale 2 becomes 1/3 and then 2/3, where scaling
    // first would give 1/3.
    const Case cases[] = {
        {0.01f, 1, 0.01f},       {1 / 3.0f, 1, 1 / 3.0f}, {0.5f, 1, 1 / 3.0f},  {5.0f, 1, 1 / 3.0f},
        {0.5f, 2, 2 / 3.0f},     {0.1f, 0.5f, 0.05f},     {0.1f, 0, 0},          {0.1f, -1, 0},
        {0, 1, 0},               {-0.1f, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unscaled << " s at scale " << c.scale);
        Fresh();
        world->time().timeScale = c.scale;
        world->Step(c.unscaled);
        world->Step(c.unscaled);
        const Time& t = world->time();
        EXPECT_FLOAT_EQ(t.deltaTime, c.expectDelta);
        EXPECT_NEAR(t.time, 2.0 * c.expectDelta, 1e-6);
        EXPECT_NEAR(t.unscaledTime, 2.0 * std::max(0.0f, c.unscaled), 1e-6);  // never clamped
        EXPECT_EQ(t.frameCount, 2);
        EXPECT_GE(t.timeScale, 0.0f);
        EXPECT_EQ(clock->frameDeltas.size(), 2u);  // frame steps run even with time stopped
    }
}

TEST_F(TimeTest, FixedStepsPerFrameFollowTheFrameRate) {
    struct Case {
        float fps;
        int frames;
        int expectTotal;
        int expectMin;  // fewest and most steps in one frame
        int expectMax;
    };
    // With a fixed step of 0.02 s, 30 fps owes 1.67 steps a frame, so one or two run, and 60
    // frames make 2 s or 100 steps.
    const Case cases[] = {
        {30, 60, 100, 1, 2},
        {50, 50, 50, 1, 1},
        {60, 60, 50, 0, 1},
        {144, 144, 50, 0, 1},
        {20, 10, 25, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps");
        Fresh();
        Frames(c.frames, c.fps);
        EXPECT_EQ(TotalSteps(), c.expectTotal);
        EXPECT_EQ(*std::min_element(clock->stepsPerFrame.begin(), clock->stepsPerFrame.end()), c.expectMin);
        EXPECT_EQ(*std::max_element(clock->stepsPerFrame.begin(), clock->stepsPerFrame.end()), c.expectMax);
        EXPECT_TRUE(clock->physicsSawFixedStep);
        EXPECT_FLOAT_EQ(clock->frameDeltas.back(), 1 / c.fps);  // restored after the physics steps
    }
}

TEST_F(TimeTest, AHitchRunsAtMostEightStepsAndCarriesTheRest) {
    world->Step(1.0f);  // clamped to 1/3 s: 16.7 steps owed
    // The second frame owes 0.173 + 0.017 = 0.19 s, runs 0.16 s of it and leaves 0.03 s; the third
    // has 0.047 s, enough for two steps.
    Frames(57);
    // 8 now, 8 of the 0.173 s carried, then 2 to catch up; 1/3 s + 57/60 s owes 64 steps in all.
    EXPECT_EQ(std::vector<int>(clock->stepsPerFrame.begin(), clock->stepsPerFrame.begin() + 3),
              (std::vector<int>{8, 8, 2}));
    EXPECT_EQ(TotalSteps(), 64);
    EXPECT_LT(world->time().fixedAccumulator, world->time().fixedDeltaTime);
}

TEST_F(TimeTest, FixedStepOfZeroOrLessRunsNoPhysicsStep) {
    for (float fixed : {0.0f, -0.02f}) {
        SCOPED_TRACE(fixed);
        Fresh();
        world->time().fixedDeltaTime = fixed;
        // Two seconds pass here; had they been saved up, 100 more steps would be owed once the
        // fixed step is positive.
        Frames(120);
        EXPECT_EQ(TotalSteps(), 0);
        world->time().fixedDeltaTime = 0.02f;
        Frames(60);
        EXPECT_EQ(TotalSteps(), 50);  // nothing owed from the time without physics
    }
}

TEST_F(TimeTest, TimeScaleSlowsGameTimeAndPhysicsButNotUnscaledTime) {
    world->time().timeScale = 0.5f;
    Frames(120);
    EXPECT_NEAR(Now(), 1.0, 1e-5);
    EXPECT_NEAR(world->time().unscaledTime, 2.0, 1e-5);
    EXPECT_EQ(TotalSteps(), 50);
    world->time().timeScale = 0;
    Frames(60);
    EXPECT_NEAR(Now(), 1.0, 1e-5);
    EXPECT_EQ(TotalSteps(), 50);
    EXPECT_EQ(clock->frameDeltas.size(), 180u);
    EXPECT_EQ(clock->frameDeltas.back(), 0.0f);
    world->time().timeScale = 2;
    // Half a second at double scale adds 1 s of game time, hence 50 more steps.
    Frames(30);
    EXPECT_NEAR(Now(), 2.0, 1e-5);
    EXPECT_EQ(TotalSteps(), 100);
}

}  // namespace
}  // namespace vx::test
