/*
 * Checks how gun hits and grenades wear down a helicopter and a tank, and what a vehicle does once
 * its health runs out. A test picks a gun, builds a vehicle, lets PastSetUp run, then damages it
 * and reads back health, bar, log and kill counters. That order matters, because the gun's damage
 * and the width of a bar step are settled during PastSetUp. The build helpers leave the driving
 * behaviour and the bar in fixture fields, so those fields describe the vehicle built last.
 */
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/damage/DamageTest.h"
#include "game/damage/Hit_Helicopter.h"
#include "game/damage/Hit_Tank.h"

namespace vx::game::test {
namespace {

class VehicleDamageTest : public DamageTest {
protected:
    // An enemy helicopter in the fight, with a 500-pixel bar.
    Hit_Helicopter* AddHelicopter(int points) {
        Entity* heli = world->CreateEntity("Heli");
        // Gravity starts off so that finding it on later proves the wreck was let fall.
        heli->AddComponent<RigidBody>()->useGravity = false;
        heli->AddComponent<MeshRenderer>();
        ai = DamageScene::AddPartOn(heli, "HelicopterAi", {{"isActive", true}});
        Entity* blast = world->CreateEntity("Blast", heli);
        // Starts hidden, so the blast being active later can only come from the vehicle blowing
        // up.
        blast->SetActive(false);
        bar = world->CreateEntity("HeliBar")->AddComponent<GUITexture>();
        bar->pixelInset = Rect{5, 5, 500, 10};
        auto* hit = heli->AddComponent<Hit_Helicopter>();
        hit->healthBar = bar;
        hit->blastParticle = blast;
        hit->objectHealth = points;
        hit->objectBlastMaterial.color = Color(0.1f, 0.1f, 0.1f, 1);
        return hit;
    }
    // Hull and gun are separate children with their own renderers, and the two blast colours
    // differ, so a test can tell which material landed on which part. Replaces `ai` and `bar` from
    // an earlier AddHelicopter call.
    Hit_Tank* AddTank(int points) {
        Entity* tank = world->CreateEntity("Tank");
        tank->AddComponent<RigidBody>()->useGravity = false;
        world->CreateEntity("Hull", tank)->AddComponent<MeshRenderer>();
        Entity* gun = world->CreateEntity("Gun", tank);
        gun->AddComponent<MeshRenderer>();
        shooter = DamageScene::AddPartOn(gun, "EnemyShoot", {});
        ai = DamageScene::AddPartOn(tank, "EnemyTank", {{"isActive", true}});
        bar = world->CreateEntity("TankBar")->AddComponent<GUITexture>();
        bar->pixelInset = Rect{5, 5, 100, 10};
        auto* hit = tank->AddComponent<Hit_Tank>();
        hit->healthBar = bar;
        hit->objectHealth = points;
        hit->gunMaterial = gun;
        hit->objectBlastMaterial.color = Color(0.2f, 0.2f, 0.2f, 1);
        hit->objectBlastMaterialGun.color = Color(0.3f, 0.3f, 0.3f, 1);
        return hit;
    }
    // An unreadable "isActive" counts as still fighting, so EXPECT_FALSE(Fighting()) cannot pass
    // merely because the field is gone.
    bool Fighting() const { return byname::ReadBool(*ai, "isActive").value_or(true); }

    Behaviour* ai = nullptr;
    Behaviour* shooter = nullptr;
    GUITexture* bar = nullptr;
};

TEST_F(VehicleDamageTest, GunZeroBringsDownAHundredPointHelicopterOnTheFiftiethHitWithItsBarStillNearlyFull) {
    scene.SelectGun(0);
    Hit_Helicopter* heli = AddHelicopter(100);
    PastSetUp();
    EXPECT_EQ(heli->healthDecreaseFactor, 1);
    EXPECT_FLOAT_EQ(heli->healthBarDecreaseValue, 1.0f);  // 500 pixels over 500 hits
    // A hit costs the gun's 1 point and one more, so 49 hits take 98 of 100 and leave 2. The bar
    // loses just one pixel a hit and still shows 451 of 500.
    for (int i = 0; i < 49; ++i) Shoot(*heli);
    EXPECT_EQ(heli->objectHealth, 2);
    EXPECT_TRUE(Fighting());
    EXPECT_FLOAT_EQ(bar->pixelInset.width / 500, 1 - 49.0f / 500);
    EXPECT_EQ(GameManager::enemiesKilled, 0);

    // The last 2 points go with this hit; zero is enough to bring the helicopter down, health need
    // not turn negative.
    Shoot(*heli);
    EXPECT_EQ(heli->objectHealth, 0);
    EXPECT_FALSE(Fighting());
    EXPECT_FALSE(ai->enabled());
    EXPECT_TRUE(heli->blastParticle->IsActiveSelf());
    EXPECT_EQ(bar->pixelInset, Rect{});
    auto* body = heli->entity()->GetComponent<RigidBody>();
    EXPECT_EQ(body->mass, 10.0f);
    EXPECT_TRUE(body->useGravity);
    EXPECT_EQ(heli->entity()->GetComponent<MeshRenderer>()->material().color, Color(0.1f, 0.1f, 0.1f, 1));
    EXPECT_EQ(GameManager::enemiesKilled, 1);
    EXPECT_EQ(GameManager::EnemyCount, 1);
    EXPECT_EQ(GameManager::levelReward, 500);

    // The falling wreck counts no more.
    Shoot(*heli);
    heli->DamageHeli(300);
    EXPECT_EQ(GameManager::enemiesKilled, 1);
    EXPECT_EQ(GameManager::levelReward, 500);
}

TEST_F(VehicleDamageTest, AGrenadeThroughAHelicopterDealsThreeHundredTimesTheGunsDamage) {
    // Expected health is 1000 minus 300 times the gun's damage, minus the one extra point: 699 for
    // gun 0 and 399 for gun 1. The row for gun 6 overshoots to -200, and there the extra point is
    // not expected.
    const std::pair<int, int> cases[] = {{0, 1000 - 300 - 1}, {1, 1000 - 600 - 1}, {6, 1000 - 1200}};
    for (const auto& [gun, left] : cases) {
        SCOPED_TRACE("gun " + std::to_string(gun));
        // Puts the kill counter back to zero, so the count checked below belongs to this row
        // alone.
        Types::ResetStatics();
        scene.SelectGun(gun);
        Hit_Helicopter* heli = AddHelicopter(1000);
        PastSetUp();
        heli->DamageHeli(300);
        EXPECT_EQ(heli->objectHealth, left);
        EXPECT_EQ(GameManager::enemiesKilled, left <= 0 ? 1 : 0);
        EXPECT_TRUE(Log::Contains("+++++++++++++ health is " + std::to_string(left)));
    }
}

TEST_F(VehicleDamageTest, AGrenadeShrinksTheBarByAsManySteps) {
    scene.SelectGun(0);
    Hit_Helicopter* heli = AddHelicopter(1000);
    PastSetUp();
    heli->DamageHeli(300);
    EXPECT_FLOAT_EQ(bar->pixelInset.width, 500 - 300);
    // Another 300 steps on the remaining 200 pixels would make the width negative; the bar is
    // expected to become an empty rectangle instead. Health and bar run out separately: 1000 - 2 *
    // 301 leaves 398 points.
    heli->DamageHeli(300);
    EXPECT_EQ(bar->pixelInset, Rect{});
    EXPECT_EQ(GameManager::enemiesKilled, 0);  // 398 points are left
}

TEST_F(VehicleDamageTest, AGunOutsideTheTableKeepsTheVehiclesOwnDamage) {
    for (int gun : {9, 12}) {
        SCOPED_TRACE(gun);
        scene.SelectGun(gun);
        Hit_Helicopter* heli = AddHelicopter(100);
        // The vehicles' own numbers must be in place before PastSetUp, which derives the bar step
        // from the width: 500 / 4 = 125 pixels for the helicopter, 100 / 5 = 20 for the tank. The
        // values differ so that a mix-up between the two would show.
        heli->healthDecreaseFactor = 7;
        heli->healthBarDecreaseValueWidth = 4;
        Hit_Tank* tank = AddTank(100);
        tank->healthDecreaseFactor = 9;
        tank->healthBarDecreaseValueWidth = 5;
        PastSetUp();
        EXPECT_EQ(heli->healthDecreaseFactor, 7);
        EXPECT_FLOAT_EQ(heli->healthBarDecreaseValue, 500.0f / 4);
        EXPECT_EQ(tank->healthDecreaseFactor, 9);
        EXPECT_FLOAT_EQ(tank->healthBarDecreaseValue, 100.0f / 5);
        Shoot(*tank);
        EXPECT_EQ(tank->objectHealth, 100 - 9 - 1);
    }
}

TEST_F(VehicleDamageTest, ATankLosesItsGunsDamageAndOneMoreAndBlowsUpOnce) {
    scene.SelectGun(0);  // 15 a hit, the bar empty after 33.33 hits
    Hit_Tank* tank = AddTank(100);
    // The wreck is removed at the end of the test. The handle then turns false, where a plain
    // pointer would be left dangling.
    Handle<Entity> tankEntity(tank->entity());
    PastSetUp();
    // Five hits of 15 + 1 leave 20 points, and five bar steps of about 3 pixels leave roughly 85.
    for (int i = 0; i < 5; ++i) Shoot(*tank);
    EXPECT_EQ(tank->objectHealth, 100 - 5 * 16);
    EXPECT_NEAR(bar->pixelInset.width, 100 - 5 * 100 / 33.33f, 1e-3f);
    EXPECT_TRUE(Fighting());
    // The sixth hit leaves 4 points, so the tank must still be fighting; the seventh takes it
    // below zero.
    Shoot(*tank);
    EXPECT_EQ(tank->objectHealth, 20 - 15 - 1);
    EXPECT_TRUE(Fighting());
    Shoot(*tank);
    EXPECT_FALSE(Fighting());
    EXPECT_FALSE(ai->enabled());
    EXPECT_FALSE(shooter->enabled());
    EXPECT_EQ(bar->pixelInset, Rect{});
    EXPECT_EQ(tankEntity->FindChild("Hull")->GetComponent<MeshRenderer>()->material().color, Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_EQ(tankEntity->FindChild("Gun")->GetComponent<MeshRenderer>()->material().color, Color(0.3f, 0.3f, 0.3f, 1));
    auto* body = tankEntity->GetComponent<RigidBody>();
    EXPECT_TRUE(body->useGravity);
    EXPECT_EQ(body->interpolation, Interpolation::Interpolate);
    EXPECT_EQ(Log::Count("hitted to tank"), 7u);
    EXPECT_EQ(Log::Count("tank blasted"), 1u);
    EXPECT_EQ(GameManager::enemiesKilled, 1);
    EXPECT_EQ(GameManager::levelReward, 200);

    // Damage to the wreck, by grenade or by gun, must neither count a second kill nor log a second
    // blast.
    tank->DamageTank(30);
    Shoot(*tank);
    EXPECT_EQ(GameManager::enemiesKilled, 1);
    EXPECT_EQ(Log::Count("tank blasted"), 1u);
    // Brackets the removal of the wreck: it is still there after 299 frames and gone two frames
    // later.
    Frames(299);
    EXPECT_TRUE(tankEntity);
    Frames(2);
    EXPECT_FALSE(tankEntity);
}

TEST_F(VehicleDamageTest, AGrenadeOnATankDealsThirtyTimesTheGunsDamage) {
    scene.SelectGun(1);  // 20 a hit
    Hit_Tank* tank = AddTank(1000);
    PastSetUp();
    // 30 times 20, plus one, takes 601 points and leaves 399, so the tank fights on with an empty
    // bar.
    tank->DamageTank(30);
    EXPECT_EQ(tank->objectHealth, 1000 - 600 - 1);
    EXPECT_EQ(bar->pixelInset, Rect{});  // 30 steps of 4 pixels are more than the bar
    EXPECT_TRUE(Fighting());
}

TEST_F(VehicleDamageTest, AVehicleWithoutItsBehaviourNeverBlowsUpAndSaysSoOnce) {
    scene.SelectGun(2);
    Entity* heli = world->CreateEntity("Heli");
    // Neither the HelicopterAi behaviour nor a health bar is supplied, so hits have to cope with
    // both being absent.
    auto* hit = heli->AddComponent<Hit_Helicopter>();
    hit->objectHealth = 5;
    PastSetUp();
    for (int i = 0; i < 3; ++i) Shoot(*hit);
    // Only the sign is checked, since the point here is that health at or below zero brings no
    // kill without the behaviour. Three hits must still log each complaint just once.
    EXPECT_LE(hit->objectHealth, 0);
    EXPECT_EQ(GameManager::enemiesKilled, 0);
    EXPECT_EQ(Log::Count("HelicopterAi is missing"), 1u);
    EXPECT_EQ(Log::Count("healthBar is not set"), 1u);
}

}  // namespace
}  // namespace vx::game::test
