// The seven kinds' firing cycles as the player feels them: when each hurt lands, how much it
// takes, how long a cycle lasts; and the hurt reactions that restart or keep a cycle.
#include <gtest/gtest.h>

#include <functional>

#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyHideShoot.h"
#include "game/enemies/EnemyHiding.h"
#include "game/enemies/EnemyMachineGun.h"
#include "game/enemies/EnemyPatrol.h"
#include "game/enemies/EnemyShotGun.h"
#include "game/enemies/EnemySniper.h"
#include "engine/ByTypeName.h"
#include "SoldierWorld.h"

namespace vx::game::test {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float P = 3;  // the level's hurt per soldier shot in these tests

struct CycleCase {
    const char* kind;
    // Builds the soldier standing at its post facing its heading; returns nothing.
    std::function<void(class FiringCycleTest&)> build;
    bool alertDriven;
    double startLag;                // frames from the alert (or creation) to the cycle's start
    std::vector<double> hurtAt;     // offsets of the hurting shots within one cycle
    float hurtValue;
    double cycleLength;
    int cycles;                     // cycles to compare (the hiding soldier changes cover after one)
};

class FiringCycleTest : public SoldierTest {};

TEST_F(FiringCycleTest, EachKindHurtsByItsTableWhenAndHowMuch) {
    const double S = 1.5;  // the configured start delay of the rifleman and the hide-and-shoot soldier
    const std::vector<CycleCase> cases = {
        {"Enemy",
         [&](FiringCycleTest& t) {
             auto* e = t.Make<Enemy>("Soldier");
             e->target = t.Post("post", {0, 0, 0});
             e->shootStartTime = S;
         },
         true, 0, {kFrame + S + 2}, P, kFrame + S + 5, 3},
        {"EnemyPatrol",
         [&](FiringCycleTest& t) {
             auto* e = t.Make<EnemyPatrol>("Soldier");
             e->target1 = e->target2 = t.Post("post", {0, 0, 0});
         },
         true, 0, {2 + 1.0, 2 + 2.4}, P, 2 + 2.6, 3},
        {"EnemyHiding",
         [&](FiringCycleTest& t) {
             auto* e = t.Make<EnemyHiding>("Soldier");
             e->target1 = e->target2 = e->runningTarget = t.Post("post", {0, 0, 0});
         },
         true, 1, {2.5 + 1.0, 2.5 + 7.2}, P, 2.5 + 7.4, 1},
        {"EnemyHideShoot",
         [&](FiringCycleTest& t) {
             auto* e = t.Make<EnemyHideShoot>("Soldier");
             e->target = t.Post("post", {0, 0, 0});
             e->shootStartTime = S;
         },
         true, 0, {S + 2, S + 11, S + 13}, P, S + 16, 3},
        {"EnemyMachineGun", [&](FiringCycleTest& t) { t.Make<EnemyMachineGun>("Soldier"); },
         true, 0, {2 + 1.0, 2 + 2.4}, P, 2 + 6.6, 3},
        {"EnemyShotGun", [&](FiringCycleTest& t) { t.Make<EnemyShotGun>("Soldier"); },
         false, 0, {0.1, 1.1, 6.1, 7.1}, 5, 8.1, 3},
        {"EnemySniper", [&](FiringCycleTest& t) { t.Make<EnemySniper>("Soldier"); },
         false, 0, {1.5, 9.5}, P, 17.5, 3},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.kind);
        hurts.clear();
        c.build(*this);
        const double built = Now();  // creation runs as the soldier joins the scene
        Run(1);
        double start = 0;
        if (c.alertDriven) {
            EXPECT_TRUE(hurts.empty()) << "no fire before the alert";
            GameManager::sendAlert = true;
            start = Now() + kFrame + c.startLag * kFrame;  // the frame that sees the alert
        } else {
            EXPECT_FALSE(GameManager::sendAlert);
            start = built;
        }
        Run(c.cycles * c.cycleLength + (c.alertDriven ? 0.5 : -1));

        std::vector<double> want;
        for (int k = 0; k < c.cycles; ++k)
            for (double at : c.hurtAt) want.push_back(start + k * c.cycleLength + at);
        ASSERT_EQ(hurts.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(hurts[i].t, want[i], 1.5 * kFrame) << "hurt " << i;
            EXPECT_FLOAT_EQ(hurts[i].value, c.hurtValue) << "hurt " << i;
        }
        float perCycle = 0;
        for (size_t i = 0; i < c.hurtAt.size(); ++i) perCycle += hurts[i].value;
        const float tablePerCycle = std::string(c.kind) == "EnemyShotGun" ? 20 : std::string(c.kind) == "Enemy" ? P
                                    : std::string(c.kind) == "EnemyHideShoot"                                 ? 3 * P
                                                                                                              : 2 * P;
        EXPECT_FLOAT_EQ(perCycle, tablePerCycle);

        world->DestroyImmediate(world->Find("Soldier"));
        if (Entity* post = world->Find("post")) world->DestroyImmediate(post);
        GameManager::sendAlert = false;
    }
}

TEST_F(FiringCycleTest, AMuzzleOutOfRangeLaunchesNothingButStillHurts) {
    player->transform().SetPosition({0, 0, 60});
    auto* patrol = Make<EnemyPatrol>("Soldier");
    patrol->target1 = patrol->target2 = Post("post", {0, 0, 0});
    GameManager::sendAlert = true;
    size_t mostProjectiles = 0;
    for (int i = 0; i < 60 * 5; ++i) {
        Run(kFrame);
        mostProjectiles = std::max(mostProjectiles, Projectiles());
    }
    EXPECT_EQ(mostProjectiles, 0u);
    EXPECT_EQ(hurts.size(), 2u);

    // The same soldier with the player in range launches one tracer per shot.
    player->transform().SetPosition({0, 10, 30});
    hurts.clear();
    Run(0.1);
    EXPECT_GT(Projectiles() + Count("Soldier", "shoot"), 0u);
}

TEST_F(FiringCycleTest, PatrolHitMidBurstRestartsTheDelay) {
    auto* patrol = Make<EnemyPatrol>("Soldier");
    patrol->target1 = patrol->target2 = Post("post", {0, 0, 0});
    GameManager::sendAlert = true;
    Run(kFrame);
    const double start = Now();
    Run(3.5);  // past the first hurt (at 3.0), in the middle of the burst
    ASSERT_EQ(hurts.size(), 1u);
    TakeTriggers("Soldier");
    patrol->HurtAndShootAgain();
    const double hit = Now();
    Run(5);
    ASSERT_EQ(hurts.size(), 3u);
    EXPECT_NEAR(hurts[0].t, start + 3.0, 1.5 * kFrame);
    EXPECT_NEAR(hurts[1].t, hit + 2 + 1.0, 1.5 * kFrame) << "a new 2 s delay, then a whole burst";
    EXPECT_NEAR(hurts[2].t, hit + 2 + 2.4, 1.5 * kFrame);
    EXPECT_EQ(TakeTriggers("Soldier").front(), "hurt");
}

TEST_F(FiringCycleTest, HurtReactionsSetTheDelayAndRestartKeepOrSkip) {
    struct Case {
        const char* what;
        std::function<Behaviour*(FiringCycleTest&)> build;
        float delayAfter;
        bool restarts;
        bool flinches;
    };
    const std::vector<Case> cases = {
        {"machine gunner standing", [](FiringCycleTest& t) { return t.Make<EnemyMachineGun>("Soldier"); }, 2, true, false},
        {"machine gunner running to his post",
         [](FiringCycleTest& t) {
             auto* m = t.Make<EnemyMachineGun>("Soldier");
             m->isRunning = true;
             m->speed = 1;
             m->target1 = t.Post("post", {0, 0, 100});
             return m;
         },
         2, false, false},
        {"hiding soldier running and changing",
         [](FiringCycleTest& t) {
             auto* h = t.Make<EnemyHiding>("Soldier");
             h->target1 = h->target2 = h->runningTarget = t.Post("post", {0, 0, 0});
             return h;
         },
         2.5f, false, false},
        {"rifleman", [](FiringCycleTest& t) {
             auto* e = t.Make<Enemy>("Soldier");
             e->target = t.Post("post", {0, 0, 0});
             e->shootStartTime = 1;
             return e;
         }, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hurts.clear();
        Behaviour* b = c.build(*this);
        GameManager::sendAlert = true;
        Run(kFrame * 3);
        Run(2.5);
        // Both flags at once only by configuration or a hit mid-sprint: set them just before the hit.
        auto* hiding = dynamic_cast<EnemyHiding*>(b);
        if (hiding) hiding->isRunning = hiding->isChanging = true;
        const size_t before = hurts.size();
        const double hit = Now();
        TakeTriggers("Soldier");
        // Called by name, as the damage code does.
        ASSERT_TRUE(b->Call("HurtAndShootAgain"));
        const float delay = byname::ReadFloat(*b, "shootStartTime").value_or(-1);
        EXPECT_FLOAT_EQ(delay, c.delayAfter);
        Run(kFrame);
        EXPECT_EQ(Count("Soldier", "hurt") > 0, c.flinches);
        Run(6);
        if (c.restarts) {
            ASSERT_GT(hurts.size(), before);
            EXPECT_GT(hurts[before].t, hit + c.delayAfter) << "the first hurt after the hit waits the new delay";
        } else {
            // The cycle the alert started goes on: its hurt lands before the new delay could end.
            ASSERT_GT(hurts.size(), before);
            EXPECT_LT(hurts[before].t, hit + 1.0);
        }
        world->DestroyImmediate(world->Find("Soldier"));
        if (Entity* post = world->Find("post")) world->DestroyImmediate(post);
        GameManager::sendAlert = false;
    }
}

TEST_F(FiringCycleTest, FireSoundsOnlyWithSoundOnAndTheCyclesRunTheSame) {
    for (int soundKey : {0, 1}) {
        SCOPED_TRACE(soundKey);
        Prefs::SetInt("soundKey", soundKey);
        hurts.clear();
        auto* gunner = Make<EnemyMachineGun>("Soldier");
        GameManager::sendAlert = true;
        AudioSource* fire2 = world->Find("enemyFire2")->GetComponent<AudioSource>();
        bool played = false;
        for (int i = 0; i < 60 * 2 + 10; ++i) {
            Run(kFrame);
            played = played || fire2->isPlaying();
        }
        EXPECT_EQ(played, soundKey == 0);
        Run(2.5);
        EXPECT_EQ(hurts.size(), 2u);
        fire2->Stop();
        world->DestroyImmediate(gunner->entity());
        GameManager::sendAlert = false;
    }
}

}  // namespace
}  // namespace vx::game::test
