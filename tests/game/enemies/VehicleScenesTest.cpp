// The sea and train scenes as the game ships them, loaded in-process and played.
#include <gmock/gmock.h>

#include "engine/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/GUITexture.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/enemies/EnemyTank.h"
#include "game/enemies/HelicopterAi.h"
#include "game/enemies/JeepMovement.h"
#include "game/enemies/RandomlyActivate.h"
#include "game/enemies/SpeedBoats.h"
#include "game/enemies/TrainMovement.h"
#include "game/level/GameManager.h"
#include "game/level/HelicopterManager.h"
#include "game/menus/LevelSelection.h"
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
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const LogLine& l : Log::Lines())
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }
    Entity* At(const std::string& path) const { return world->FindPath(path); }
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
