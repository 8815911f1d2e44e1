/*
 * Checks what a hit does to the HUD and how the level clock counts. HurtPlayer lowers
 * gm->playerHealth, refills the health bar, shows the blood splatter at a strength chosen by the
 * health left, and fails the level once health runs out. The splatter tests step the world to
 * points between the hit, its delayed fade-out and the fade's end. The clock tests check the text
 * format by itself, then a Timer whose static minutes and seconds advance as the world runs.
 */
#include "engine/Log.h"
#include "game/level/MiniLevel.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/level/Timer.h"
#include "game/results/LevelFailed.h"

namespace vx::game::test {
namespace {

using HudTest = LevelTest;

TEST_F(HudTest, SplatterAlphaFollowsHealthBands) {
    // The bands are 50 and up, 20 up to 50, and below 20. Each limit is tried on both sides, 50
    // against 49.9 and 20 against 19.9, because the limit itself belongs to the lighter band.
    const struct {
        float health;
        float alpha;
    } cases[] = {{100, 0.1f}, {50, 0.1f}, {49.9f, 0.3f}, {20, 0.3f}, {19.9f, 0.5f}, {0, 0.5f}, {-20, 0.5f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(HUD::SplatterAlpha(c.health), c.alpha) << c.health;
}

TEST_F(HudTest, TwoHitsOfSixtyEndTheLevelOnce) {
    Build({3});
    hudEntity->SetActive(true);
    hud->HurtPlayer(60);
    // 100 - 60 leaves 40, a bar fill of 0.4 and the middle splatter band.
    EXPECT_FLOAT_EQ(gm->playerHealth, 40);
    EXPECT_FLOAT_EQ(ImageOf(hud->healthBar)->fillAmount, 0.4f);
    world->StepSeconds(0.1);
    EXPECT_FLOAT_EQ(Alpha(hud->bloodSplatter), 0.3f);
    EXPECT_FALSE(GameManager::isLevelFailed);
    hud->HurtPlayer(60);
    // Health is not clamped and goes to 40 - 60 = -20, while the bar's fill stops at 0.
    EXPECT_FLOAT_EQ(gm->playerHealth, -20);
    EXPECT_FLOAT_EQ(ImageOf(hud->healthBar)->fillAmount, 0.0f);
    EXPECT_TRUE(GameManager::isLevelFailed);
    EXPECT_FALSE(hudEntity->IsActiveSelf());
    hudEntity->SetActive(true);  // hidden by the defeat; its fade waits for it
    world->StepSeconds(0.1);
    EXPECT_FLOAT_EQ(Alpha(hud->bloodSplatter), 0.5f);
    world->StepSeconds(4.1);
    EXPECT_EQ(world->GetSystem<SceneManager>().activeScene(), "LevelFailed");
    EXPECT_EQ(LevelFailed::failCount, 1) << "GameOver ran once: one failed screen";
}

TEST_F(HudTest, HitOfExactlyFiftyLeavesTheLightestSplatter) {
    Build({3});
    hudEntity->SetActive(true);
    hud->HurtPlayer(50);
    EXPECT_FLOAT_EQ(gm->playerHealth, 50);
    EXPECT_FLOAT_EQ(ImageOf(hud->healthBar)->fillAmount, 0.5f);
    world->StepSeconds(0.1);
    EXPECT_FLOAT_EQ(Alpha(hud->bloodSplatter), 0.1f);
    world->StepSeconds(0.75);  // fades out 0.5 s after the hit, over 0.3 s
    EXPECT_FLOAT_EQ(Alpha(hud->bloodSplatter), 0.0f);
}

TEST_F(HudTest, EveryHitFadesTheSplatterOutHalfASecondAfterIt) {
    Build({3});
    hudEntity->SetActive(true);
    // Later steps are measured from t0, so frame rounding in the earlier steps does not add up.
    const double t0 = Now();
    hud->HurtPlayer(10);
    world->StepSeconds(0.2);
    hud->HurtPlayer(10);
    world->StepSeconds(0.2);
    // Hits land at 0, 0.2 and 0.4 s, so their fade-outs are due at 0.5, 0.7 and 0.9 s. Health goes
    // 90, 80, 10.
    hud->HurtPlayer(70);  // 10 left: the heaviest splatter
    world->StepSeconds(t0 + 0.48 - Now());
    EXPECT_NEAR(Alpha(hud->bloodSplatter), 0.5f, 0.01f);
    world->StepSeconds(0.07);  // the first hit's fade-out has begun
    EXPECT_LT(Alpha(hud->bloodSplatter), 0.5f);
    // The last hit's fade-out starts at 0.9 s and runs to 1.2 s.
    world->StepSeconds(t0 + 1.1 - Now());
    EXPECT_GT(Tween::Count(hud->bloodSplatter.get()), 0);
    world->StepSeconds(0.15);
    EXPECT_EQ(Tween::Count(hud->bloodSplatter.get()), 0);
    EXPECT_FLOAT_EQ(Alpha(hud->bloodSplatter), 0.0f);
}

TEST_F(HudTest, HudWithoutBloodSplatterStillTakesHits) {
    // The handle is cleared before the level is built. Two hits must still lower health to 40,
    // with the missing splatter reported only once.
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
    // The counters are static and outlive a Timer. Starting from 5:30 shows that a new one begins
    // at 0:00 regardless.
    Timer::Minutes = 5;
    Timer::Seconds = 30;
    Entity* clock = world->CreateEntity("Clock");
    Text* text = clock->AddComponent<Text>();
    clock->AddComponent<Timer>()->timerTxt = clock;
    Frames(1);
    EXPECT_EQ(text->text, "0:00");
    // A tick writes the text first and then advances the counter, so Seconds runs one ahead of
    // what is shown.
    EXPECT_EQ(Timer::Seconds, 1) << "first tick at start";
    world->StepSeconds(7.0);
    EXPECT_EQ(text->text, "0:07");
    world->StepSeconds(51.5);  // ticks at 1 ... 58
    EXPECT_EQ(Timer::Minutes, 0);
    EXPECT_EQ(Timer::Seconds, 59);
    EXPECT_EQ(text->text, "0:58");
    world->StepSeconds(1.0);  // tick at 59 shows 0:59 and rolls over
    EXPECT_EQ(text->text, "0:59");
    EXPECT_EQ(Timer::Minutes, 1);
    EXPECT_EQ(Timer::Seconds, 0);
    world->StepSeconds(1.0);
    EXPECT_EQ(text->text, "1:00");
    world->StepSeconds(23.0);
    EXPECT_EQ(text->text, "1:23");
}

}  // namespace
}  // namespace vx::game::test
