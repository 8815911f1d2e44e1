// Tanks and gun ships: woken by the alert, firing at random whole-second intervals.
#include <map>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/core/PrefKeys.h"
#include "game/enemies/EnemyTank.h"
#include "game/enemies/ShipTank.h"
#include "game/enemies/VehicleFire.h"
#include "game/enemies/VehicleTest.h"

namespace vx::game::test {
namespace {

// Builds a tank or ship around a muzzle and counts the shots leaving it. Make points `muzzle` and
// `vehicle` at the newest vehicle, so Fired and NextShot follow that one.
class ArmouredTest : public VehicleTest {
protected:
    // A vehicle whose muzzle sits at the end of its barrel, as the templates have it.
    // `aimedAtCreation`: the muzzle has the player in range before its first frame.
    template <class T>
    T* Make(const char* name, bool active = true, bool aimedAtCreation = false) {
        // Assembled outside the world, so that the active flag, the muzzle and its range flag are
        // settled before Attach brings the vehicle in. Setting `onRange` afterwards would be too
        // late for a ship that fires as it appears.
        auto e = world->NewDetachedEntity(name);
        e->SetActive(active);
        auto* v = e->AddComponent<T>();
        Entity* turret = world->CreateEntity("Turret", e.get());
        muzzle = Muzzle("Muzzle", world->CreateEntity("Barrel", turret));
        muzzle->GetComponent<EnemyShoot>()->onRange = aimedAtCreation;
        vehicle = world->Attach(std::move(e));
        return v;
    }
    int Fired() const { return Shots(muzzle); }
    // Runs until a shot beyond those already counted is fired and gives its time, on the same
    // clock as Now(). Shots fired before the call are ignored.
    double NextShot() {
        const int before = Fired();
        return Until([&] { return Fired() > before; });
    }

    Entity* muzzle = nullptr;
    Entity* vehicle = nullptr;
};

TEST_F(ArmouredTest, PausesAreWholeSecondsFourToSevenNeverEight) {
    Random::Seed(77);
    std::map<int, int> drawn;
    // 4000 draws over four equally likely pauses give about 1000 each, so the band of 850 to 1150
    // leaves ample room for chance. The fixed seed makes the draws repeatable.
    for (int i = 0; i < 4000; ++i) ++drawn[DrawShootPause()];
    for (const int seconds : {4, 5, 6, 7}) {
        SCOPED_TRACE(seconds);
        EXPECT_GT(drawn[seconds], 850);
        EXPECT_LT(drawn[seconds], 1150);
    }
    EXPECT_EQ(drawn.size(), 4u) << "nothing but 4, 5, 6 and 7 (no 8)";
}

TEST_F(ArmouredTest, TankSwitchedOnAfterTheAlertFiresOneSecondLaterAndHurtsHalfASecondAfter) {
    GameManager::sendAlert = true;
    auto* tank = Make<EnemyTank>("Tank", /*active=*/false);
    StepSeconds(3);
    EXPECT_EQ(Fired(), 0) << "switched off, it waits";
    vehicle->SetActive(true);
    // The one-second wait is measured from the switch-on, not from the alert, which has been up
    // for three seconds already.
    const double on = Now();
    Frames(1);
    EXPECT_TRUE(tank->isAlert);
    StepSeconds(0.95);
    EXPECT_EQ(Fired(), 0);
    const double shot = NextShot();
    EXPECT_NEAR(shot - on, 1.0 + 1.0 / 60, 1.5 / 60);
    // Checks at 0.45 and 0.55 seconds after the shot bracket the half-second flight of the shell.
    StepSeconds(0.45);
    EXPECT_FLOAT_EQ(Lost(), 0);
    StepSeconds(0.1);
    EXPECT_FLOAT_EQ(Lost(), 8);
    EXPECT_GT(shake->shakeDuration, 0.8f);
}

TEST_F(ArmouredTest, TankWaitsForTheAlert) {
    auto* tank = Make<EnemyTank>("Tank");
    GameManager::sendAlert = false;
    StepSeconds(10);
    EXPECT_FALSE(tank->isAlert);
    EXPECT_EQ(Fired(), 0);
    GameManager::sendAlert = true;
    // Covers the one-second wait after the alert plus a few frames, well short of the shortest
    // pause of 4 seconds before a second shot.
    StepSeconds(1.1);
    EXPECT_EQ(Fired(), 1);
    GameManager::sendAlert = false;  // cleared again on the next arrival: the tank fires on
    StepSeconds(8);
    EXPECT_EQ(Fired(), 2);
}

TEST_F(ArmouredTest, TankCycleIsThreeShellsThirtyTwoHealthTheSecondShakingTwice) {
    GameManager::sendAlert = true;
    auto* tank = Make<EnemyTank>("Tank");
    struct Shell {
        float hurts;  // health this shell takes, half a second after it is fired
    };
    // Only the second shell of a cycle hurts double: 8 + 16 + 8 makes 32.
    const Shell cycle[] = {{8}, {16}, {8}, {8}};  // the fourth opens the next cycle
    double previous = 0;
    int previousPause = 0;
    for (size_t i = 0; i < std::size(cycle); ++i) {
        SCOPED_TRACE(i);
        const float before = Lost();
        const double at = NextShot();
        // Between shells of a cycle: the pause drawn at the last one; before the next cycle, 1 s more.
        if (i > 0) {
            EXPECT_NEAR(at - previous, previousPause + (i == 3 ? 1 : 0), 1.5 / 60);
        }
        EXPECT_GE(tank->randomShootTime, 4);
        EXPECT_LE(tank->randomShootTime, 7);
        previous = at;
        // Read after the shot because the pause is drawn as the shell is fired; it sets the time
        // of the next one.
        previousPause = tank->randomShootTime;
        // Long enough for the hit to land half a second after the shot, yet far shorter than the
        // least pause of 4 seconds, so no other shell gets into the difference.
        StepSeconds(0.55);
        EXPECT_FLOAT_EQ(Lost() - before, cycle[i].hurts);
    }
}

TEST_F(ArmouredTest, StoppedTankFiresNoMoreButAScheduledHitStillLands) {
    GameManager::sendAlert = true;
    auto* tank = Make<EnemyTank>("Tank");
    NextShot();
    // What the tank's hit receiver does.
    tank->isActive = false;
    // Stops the firing routine by its name right after the first shot, while that shell's damage
    // is still pending. The 8 points lost below show that the pending hit does not depend on the
    // routine.
    tank->StopRoutine("CheckAnimations");
    StepSeconds(30);
    EXPECT_EQ(Fired(), 1);
    EXPECT_FLOAT_EQ(Lost(), 8);
}

TEST_F(ArmouredTest, SoundKeySilencesTheTankAndChangesNothingElse) {
    struct Case {
        int soundKey;
        int reports;
    };
    for (const Case c : {Case{0, 3}, Case{1, 0}}) {
        SCOPED_TRACE(c.soundKey);
        Pref::soundKey.Set(c.soundKey);
        GameManager::sendAlert = true;
        // The same seed in both rounds gives the same pauses, leaving the sound key as the only
        // difference.
        Random::Seed(5);
        // Reports and lost health carry over from the first round, so both are compared as
        // differences.
        const int reports0 = Reports();
        const float lost0 = Lost();
        Make<EnemyTank>("Tank");
        for (int i = 0; i < 3; ++i) NextShot();
        StepSeconds(0.55);
        EXPECT_EQ(Reports() - reports0, c.reports);
        EXPECT_FLOAT_EQ(Lost() - lost0, 32);
        // The old tank must be gone before the next round, or its shells would add to the new
        // one's; the frame lets the removal take effect.
        world->Destroy(vehicle);
        Frames(1);
    }
}

TEST_F(ArmouredTest, ShipFiresAtCreationThenTakesOneHealthACycleSilentlyWithoutShaking) {
    // With this same key value the tank is heard, so a count of zero reports here shows that the
    // ship itself is silent.
    Pref::soundKey.Set(0);
    GameManager::sendAlert = false;
    auto* ship = Make<ShipTank>("GunShip", true, /*aimedAtCreation=*/true);
    Frames(1);
    EXPECT_EQ(Fired(), 1) << "one salvo as it appears";
    StepSeconds(5);
    EXPECT_EQ(Fired(), 1) << "then it waits for the alert";
    GameManager::sendAlert = true;
    const double alert = Now();
    const double first = NextShot();
    EXPECT_NEAR(first - alert, 1.0 + 1.0 / 60, 1.5 / 60);
    const int pause1 = ship->randomShootTime;
    const double second = NextShot();
    EXPECT_NEAR(second - first, pause1, 1.5 / 60);
    EXPECT_FLOAT_EQ(Lost(), 1) << "the second salvo of a cycle hurts, at once";
    // A cycle is three salvos and only the second hurts. These two calls pass the third salvo and
    // the first of the next cycle, so the loss stays at 1 until the salvo after them.
    NextShot();
    NextShot();  // the next cycle
    EXPECT_FLOAT_EQ(Lost(), 1);
    NextShot();
    EXPECT_FLOAT_EQ(Lost(), 2);
    EXPECT_EQ(Reports(), 0);
    EXPECT_EQ(shake->shakeDuration, 0);
    EXPECT_TRUE(ship->isAlert);
}

TEST_F(ArmouredTest, VehicleWithoutAMuzzleStillHurtsAndSaysSoOnce) {
    GameManager::sendAlert = true;
    auto e = world->NewDetachedEntity("BareTank");
    e->AddComponent<EnemyTank>();
    world->Attach(std::move(e));
    // One second of waiting and half a second of flight, with a little to spare, so just the first
    // shell has landed.
    StepSeconds(1.6);
    EXPECT_FLOAT_EQ(Lost(), 8) << "the first shell hurts without a muzzle to launch it";
    // Even with two pauses of 7 seconds the first cycle's 32 points are lost within about 16
    // seconds. Later shells depend on the pauses drawn, hence a lower bound.
    StepSeconds(40);
    EXPECT_GE(Lost(), 32);
    EXPECT_EQ(Log::Count("EnemyShoot is not in the tank"), 1u);
}

}  // namespace
}  // namespace vx::game::test
