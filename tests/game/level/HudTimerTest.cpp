#include "engine/Log.h"
#include "game/level/MiniLevel.h"
#include "game/level/Timer.h"

namespace vx::game::test {
namespace {

using HudTest = LevelTest;

TEST_F(HudTest, SplatterAlphaFollowsHealthBands) {
    const struct {
        float health;
        float alpha;
    } cases[] = {{100, 0.1f}, {50, 0.1f}, {49.9f, 0.3f}, {20, 0.3f}, {19.9f, 0.5f}, {0, 0.5f}, {-20, 0.5f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(HUD::SplatterAlpha(c.health), c.alpha) << c.health;
}

TEST_F(HudTest, TwoHitsOfSixtyEndTheLevelOnce) {
    Build({3});
    hud->HurtPlayer(60);
    EXPECT_FLOAT_EQ(gm->playerHealth, 40);
    EXPECT_FALSE(GameManager::isLevelFailed);
    hud->HurtPlayer(60);
    EXPECT_FLOAT_EQ(gm->playerHealth, -20);
    EXPECT_TRUE(GameManager::isLevelFailed);
    // GameOver ran once: one failed-screen step scheduled, the level ends 4 s after the first death.
    world->StepSeconds(4.1);
    EXPECT_FALSE(gm->IsScheduled("CallLevelFail"));
}

TEST_F(HudTest, HudWithoutBloodSplatterStillTakesHits) {
    beforeAttach = [&] { hud->bloodSplatter.reset(); };
    Build({3});
    hud->HurtPlayer(50);
    hud->HurtPlayer(10);
    EXPECT_FLOAT_EQ(gm->playerHealth, 40);
    EXPECT_EQ(Log::Count("bloodSplatter is not set"), 1u);
}

TEST(TimerText, ShowsMinutesAndTwoDigitSeconds) {
    const struct {
        float m, s;
        const char* text;
    } cases[] = {{0, 0, "0:00"}, {0, 7, "0:07"}, {1, 23, "1:23"}, {12, 0, "12:00"}, {0, 59, "0:59"}, {1, 0, "1:00"}};
    for (const auto& c : cases) EXPECT_EQ(Timer::ClockText(c.m, c.s), c.text);
}

class TimerTest : public vx::test::WorldTest {};

TEST_F(TimerTest, TicksOncePerSecondFromTheFirstFrame) {
    Timer::Minutes = 5;
    Timer::Seconds = 30;
    world->CreateEntity("Clock")->AddComponent<Timer>();
    Frames(1);
    EXPECT_EQ(Timer::Seconds, 1) << "first tick at start";
    world->StepSeconds(58.5);  // ticks at 1 ... 58
    EXPECT_EQ(Timer::Minutes, 0);
    EXPECT_EQ(Timer::Seconds, 59);
    world->StepSeconds(1.0);  // tick at 59 shows 0:59 and rolls over
    EXPECT_EQ(Timer::Minutes, 1);
    EXPECT_EQ(Timer::Seconds, 0);
}

}  // namespace
}  // namespace vx::game::test
