// The sea and train scenes as the game ships them, loaded in-process and played.
#include <gmock/gmock.h>

#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/GUITexture.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/damage/Hit_Helicopter.h"
#include "game/damage/Hit_Tank.h"
#include "game/enemies/EnemyTank.h"
#include "game/enemies/HelicopterAi.h"
#include "game/enemies/JeepMovement.h"
#include "game/enemies/RandomlyActivate.h"
#include "game/enemies/ShipTank.h"
#include "game/enemies/SpeedBoats.h"
#include "game/enemies/TrainMovement.h"
#include "game/level/GameManager.h"
#include "game/level/HelicopterManager.h"
#include "game/menus/LevelSelection.h"
#include "game/weapons/AS_BulletHiter.h"
#include "support/TestWorld.h"

namespace vx::game::test {
namespace {

class VehicleSceneTest : public vx::test::WorldTest {
protected:
    ~VehicleSceneTest() override { Prefs::DeleteAll(); }
    void Load(const char* scene, int level) {
        Prefs::DeleteAll();
        LevelSelection::selectedLevel = level;
        ASSERT_TRUE(world->GetSystem<SceneManager>().LoadSceneNow(scene));
        Frames(1);
        EXPECT_THAT(Errors(), ::testing::IsEmpty());
        gm = GameManager::_instance.get();
        ASSERT_TRUE(gm);
    }
    Entity* At(const std::string& path) const { return world->FindPath(path); }
    // Impact effects in the scene now at `at`.
    int DustAt(const Vec3& at) const {
        int n = 0;
        world->ForEachRoot([&](Entity& r) {
            n += r.name == "ImpactDust(Clone)" && glm::distance(r.transform().position(), at) < 0.01f;
            return true;
        });
        return n;
    }
    // A bullet from the real template fired straight down onto `target`'s box from above it;
    // returns the middle of the box's top, where it strikes.
    Vec3 FireFromAbove(Entity& target) {
        const BoxCollider* box = target.GetComponent<BoxCollider>();
        EXPECT_TRUE(box);
        if (!box) return Vec3(0);
        const Vec3 aim = target.transform().TransformPoint(box->center);
        const Handle<Entity> bullet(world->Instantiate(Prefab{"Bullet"}, aim + Vec3(0, 12, 0),
                                                       Math::LookRotation(Vec3(0, -1, 0), Vec3(0, 0, 1))));
        EXPECT_TRUE(bullet);
        for (int i = 0; i < 30 && bullet; ++i) Frames(1);
        EXPECT_FALSE(bullet) << "the bullet stops on what it strikes";
        return aim + Vec3(0, box->size.y * target.transform().lossyScale().y / 2, 0);
    }
    template <class T>
    T* On(const std::string& path) const {
        Entity* e = At(path);
        return e ? e->GetComponent<T>() : nullptr;
    }

    GameManager* gm = nullptr;
};

TEST_F(VehicleSceneTest, SeaSceneHelicoptersStrafeOneIslandTankShowsBoatsCircle) {
    Load("SeaTest", 0);
    auto* boat = On<SpeedBoats>("Boats/SpeedBoat1");
    ASSERT_TRUE(boat);
    const Vec3 boatStart = boat->transform().position();
    const int boatWayPoint = boat->currentWayPoint;
    EXPECT_FALSE(At("Areas/Area1")->IsActiveSelf()) << "the enemies wait for the helicopter";

    gm->ContinueGame();
    for (int i = 0; i < 60 * 20 && gm->currentArea == 0; ++i) Frames(1);
    ASSERT_EQ(gm->currentArea, 1);
    ASSERT_TRUE(At("Areas/Area1")->IsActiveInHierarchy());

    // One island tank of three, with its bar.
    auto* pick = On<RandomlyActivate>("Areas/Area1/IslandTanks");
    ASSERT_TRUE(pick);
    int shown = 0;
    for (size_t i = 0; i < pick->allObjects.size(); ++i) {
        shown += pick->allObjects[i]->IsActiveSelf();
        EXPECT_EQ(pick->allObjects[i]->IsActiveSelf(), pick->allHealthGui[i]->IsActiveSelf());
        EXPECT_TRUE(pick->allHealthGui[i]->GetComponent<GUITexture>());
    }
    EXPECT_EQ(shown, 1);

    // The helicopters fly in and strafe; the tank and the ship wait for the alert.
    const float health = gm->playerHealth;
    world->StepSeconds(14);
    for (const char* name : {"Areas/Area1/EnemyHelicopter1", "Areas/Area1/EnemyHelicopter2"}) {
        SCOPED_TRACE(name);
        auto* heli = On<HelicopterAi>(name);
        ASSERT_TRUE(heli);
        EXPECT_FALSE(heli->isRunning);
        EXPECT_TRUE(heli->isReached);
        EXPECT_EQ(heli->guns.size(), 2u);
    }
    const float lostToHelicopters = health - gm->playerHealth;
    EXPECT_GT(lostToHelicopters, 0);
    EXPECT_EQ(std::fmod(lostToHelicopters, 4.0f), 0) << "4 a volley";
    auto* tank = pick->allObjects[size_t(pick->randomObjectNumber)]->GetComponent<EnemyTank>();
    ASSERT_TRUE(tank);
    EXPECT_FALSE(tank->isAlert);
    GameManager::sendAlert = true;  // the player's first shot
    Frames(1);
    EXPECT_TRUE(tank->isAlert);

    auto* jeep = On<JeepMovement>("Areas/Area1/Jeep");
    ASSERT_TRUE(jeep);
    EXPECT_TRUE(Math::Approximately(jeep->transform().position(), At("Areas/Area1/JeepStop")->transform().position()));
    EXPECT_GT(Math::Distance(boat->transform().position(), boatStart), 10);
    EXPECT_NE(boat->currentWayPoint, boatWayPoint) << "circling its loop";
}

// The vehicles of the sea scene shot down with the player's real bullets and grenade: each takes
// as many hits as its points and the selected gun's damage allow, blows up once, is counted and
// rewarded once, and its bar goes.
TEST_F(VehicleSceneTest, SeaSceneVehiclesBlowUpUnderTheRealBulletsAndAreCountedOnce) {
    Load("SeaTest", 0);
    gm->ContinueGame();
    for (int i = 0; i < 60 * 20 && gm->currentArea == 0; ++i) Frames(1);
    ASSERT_EQ(gm->currentArea, 1);
    world->StepSeconds(1);  // past the receivers' damage and bar set-up
    Log::ClearLines();

    // A bullet from the real template, 8 units short of `target`, flying at its collider.
    auto fire = [&](Entity& target) {
        const Vec3 aim = target.transform().TransformPoint(target.GetComponent<BoxCollider>()->center);
        const Vec3 from = aim + Vec3(0, 2, -8);
        Entity* b = world->Instantiate(Prefab{"Bullet"}, from, Math::LookRotation(Math::Normalized(aim - from), Vec3(0, 1, 0)));
        ASSERT_TRUE(b);
        const Handle<Entity> bullet(b);
        for (int i = 0; i < 30 && bullet; ++i) Frames(1);
        EXPECT_FALSE(bullet) << "the bullet stops in what it hits";
    };
    auto* pick = On<RandomlyActivate>("Areas/Area1/IslandTanks");
    ASSERT_TRUE(pick);
    const std::string tankPath = "Areas/Area1/IslandTanks/" + pick->allObjects[size_t(pick->randomObjectNumber)]->name;

    struct Case {
        std::string path;
        int reward;
    };
    for (const Case& c : {Case{"Areas/Area1/EnemyHelicopter1", 500}, Case{tankPath, 200}}) {
        SCOPED_TRACE(c.path);
        Entity* vehicle = At(c.path);
        ASSERT_TRUE(vehicle);
        auto* heli = vehicle->GetComponent<Hit_Helicopter>();
        auto* tank = vehicle->GetComponent<Hit_Tank>();
        ASSERT_TRUE(heli || tank);
        GUITexture* bar = heli ? heli->healthBar.get() : tank->healthBar.get();
        ASSERT_TRUE(bar) << "the scene gives the vehicle its bar";
        const int points = heli ? heli->objectHealth : tank->objectHealth;
        const int perHit = (heli ? heli->healthDecreaseFactor : tank->healthDecreaseFactor) + 1;
        ASSERT_GT(points, 0);
        const int expectedHits = (points + perHit - 1) / perHit;
        EXPECT_GE(expectedHits, 20) << "a vehicle takes more than a few rounds";
        const float fullWidth = bar->pixelInset.width;
        auto alive = [&] { return heli ? On<HelicopterAi>(c.path)->isActive : On<EnemyTank>(c.path)->isActive; };
        const int killed = GameManager::enemiesKilled;
        const int reward = GameManager::levelReward;

        int hits = 0;
        while (alive() && hits < 200) {
            fire(*vehicle);
            ++hits;
            if (hits == 1) {
                EXPECT_LT(bar->pixelInset.width, fullWidth) << "the bar shrinks with the first hit";
            }
        }
        EXPECT_EQ(hits, expectedHits);
        EXPECT_EQ(GameManager::enemiesKilled, killed + 1);
        EXPECT_EQ(GameManager::levelReward, reward + c.reward);
        EXPECT_EQ(bar->pixelInset.width, 0);
        EXPECT_EQ(bar->pixelInset.height, 0);
        ASSERT_TRUE(At(c.path));
        EXPECT_TRUE(At(c.path + "/Blast")->IsActiveInHierarchy()) << "it burns";
        fire(*vehicle);  // a wreck counts for nothing
        EXPECT_EQ(GameManager::enemiesKilled, killed + 1);
        EXPECT_EQ(GameManager::levelReward, reward + c.reward);
    }

    // The launcher's round bursting inside the second helicopter: 300 bullets' worth at once.
    auto* heli2 = On<Hit_Helicopter>("Areas/Area1/EnemyHelicopter2");
    ASSERT_TRUE(heli2);
    ASSERT_LE(heli2->objectHealth, 300 * heli2->healthDecreaseFactor);
    const int killed = GameManager::enemiesKilled;
    world->Instantiate(Prefab{"AS_Granade"}, heli2->transform().position(), Quat());
    Frames(3);
    EXPECT_FALSE(On<HelicopterAi>("Areas/Area1/EnemyHelicopter2")->isActive);
    EXPECT_EQ(GameManager::enemiesKilled, killed + 1);
    EXPECT_EQ(heli2->healthBar->pixelInset.width, 0);
    EXPECT_TRUE(Log::Contains("+++ hitting helicopter"));

    world->StepSeconds(6);
    EXPECT_FALSE(At(tankPath)) << "the tank's wreck goes after 5 s";
    EXPECT_TRUE(At("Areas/Area1/EnemyHelicopter1")) << "a helicopter's wreck stays";
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

// The gun ship is armour: a bullet that strikes it stops there and is handed to the ship's
// receiver, which raises its dust where the bullet struck; the ship is not blown up, not
// counted, and fights on.
TEST_F(VehicleSceneTest, SeaSceneGunShipTakesTheBulletsHitAndFightsOn) {
    Load("SeaTest", 0);
    gm->ContinueGame();
    for (int i = 0; i < 60 * 20 && gm->currentArea == 0; ++i) Frames(1);
    ASSERT_EQ(gm->currentArea, 1);
    Entity* ship = At("Areas/Area1/GunShip");
    ASSERT_TRUE(ship);
    auto* receiver = ship->GetComponent<AS_BulletHiter>();
    ASSERT_TRUE(receiver) << "a hit on the ship has a receiver to go to";
    auto* fighter = ship->GetComponent<ShipTank>();
    ASSERT_TRUE(fighter);
    GameManager::sendAlert = true;
    Frames(1);
    ASSERT_TRUE(fighter->isAlert);
    Log::ClearLines();
    const int killed = GameManager::enemiesKilled;
    const int reward = GameManager::levelReward;
    const Vec3 top = FireFromAbove(*ship);
    EXPECT_LT(glm::distance(ship->transform().position() + receiver->PositionFocusOffset, top), 0.01f)
        << "the receiver was told where the bullet struck";

    world->StepSeconds(3);
    EXPECT_TRUE(At("Areas/Area1/GunShip")) << "never blown up";
    EXPECT_TRUE(fighter->enabled());
    EXPECT_EQ(GameManager::enemiesKilled, killed);
    EXPECT_EQ(GameManager::levelReward, reward);
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

// Every vehicle shows where a bullet strikes it: the receiver's impact effect.
TEST_F(VehicleSceneTest, ABulletThatStrikesAVehicleRaisesDustWhereItStruck) {
    Load("SeaTest", 0);
    gm->ContinueGame();
    for (int i = 0; i < 60 * 20 && gm->currentArea == 0; ++i) Frames(1);
    ASSERT_EQ(gm->currentArea, 1);
    auto* pick = On<RandomlyActivate>("Areas/Area1/IslandTanks");
    ASSERT_TRUE(pick);
    for (const std::string& path : {std::string("Areas/Area1/EnemyHelicopter1"), std::string("Areas/Area1/GunShip"),
                                   "Areas/Area1/IslandTanks/" + pick->allObjects[size_t(pick->randomObjectNumber)]->name}) {
        SCOPED_TRACE(path);
        Entity* vehicle = At(path);
        ASSERT_TRUE(vehicle);
        const auto* receiver = vehicle->GetComponent<AS_BulletHiter>();
        ASSERT_TRUE(receiver);
        EXPECT_EQ(receiver->ParticleHit.name, "ImpactDust");
        const Vec3 top = FireFromAbove(*vehicle);
        EXPECT_EQ(DustAt(top), 1);
    }
}

TEST_F(VehicleSceneTest, TrainSceneCarriesTheHelicopterPastItsGroups) {
    Load("TrainTest", 6);
    Entity* heli = At("PlayerHelicopter");
    auto* train = On<TrainMovement>("WeaponsTrain");
    ASSERT_TRUE(heli);
    ASSERT_TRUE(train);
    gm->ContinueGame();
    EXPECT_FALSE(gm->helicopter()->enabled()) << "a train level: no flight";
    world->StepSeconds(train->reachTime + 0.1f);
    ASSERT_EQ(heli->parent(), train->entity());
    EXPECT_TRUE(GameManager::sendAlert);
    const Vec3 seat = heli->transform().localPosition();
    const float boardedAt = train->transform().position().z;
    world->StepSeconds(3);
    EXPECT_NEAR(train->transform().position().z - boardedAt, 30, 0.5f);
    EXPECT_TRUE(Math::Approximately(heli->transform().localPosition(), seat)) << "riding along";

    // Clear group 1 as its tanks' removal would; the train stops and the helicopter moves up.
    for (const auto& tank : At("Enemies/Group1")->children())
        if (tank->GetComponent<EnemyTank>()) world->Destroy(tank.get());
    Frames(1);
    EXPECT_FALSE(train->enabled());
    const Vec3 stoppedAt = train->transform().position();
    world->StepSeconds(train->smoothPosition - 3 + 0.1f);
    EXPECT_TRUE(At("Enemies/Group2")->IsActiveSelf());
    EXPECT_EQ(train->currentArea, 2);
    EXPECT_FALSE(At("Enemies/Jeep")->IsActiveSelf()) << "the jeep comes with the next removal";
    for (int i = 0; i < 60 * 4 && Tween::Count(heli) > 0; ++i) Frames(1);
    // The train has covered 30 units since it set off again, which the positions allow for: the
    // helicopter ends above the flatcar, where it rides on.
    EXPECT_NEAR(train->transform().position().z - stoppedAt.z, 30, 0.5f);
    const Vec3 position1 = train->allPositionsList[0]->transform().localPosition();
    EXPECT_LT(Math::Distance(heli->transform().localPosition(), position1 - Vec3(0, 0, 30)), 1.5f);
    EXPECT_GT(heli->transform().localPosition().y, seat.y + 4) << "raised to its firing position";
}

}  // namespace
}  // namespace vx::game::test
