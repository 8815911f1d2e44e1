/*
 * Checks the order of events at a kill: the level controller must have counted it, and cleared the
 * area or won the level, before the corpse is made. The corpse prefab written by the fixture
 * carries a probe that copies the controller's state at its creation, and the tests compare that
 * copy with what they expect.
 */
#include "game/damage/DamageTest.h"
#include "game/level/MiniLevel.h"

namespace vx::game::test {
namespace {

// Notes, when a corpse is made, what the level controller had already been told.
class CorpseProbe : public Behaviour {
    VX_COMPONENT(CorpseProbe, Behaviour)
public:
    void OnCreate() override {
        killsSeen = GameManager::enemiesKilled;
        areaClearedSeen = Log::Contains("target completed in current area 1");
        levelWonSeen = GameManager::isLevelComplete;
    }
    // Static because the probe is made from the prefab during the kill, and the tests hold no
    // pointer to it.
    static int killsSeen;
    static bool areaClearedSeen;
    static bool levelWonSeen;
};
int CorpseProbe::killsSeen = -1;
bool CorpseProbe::areaClearedSeen = false;
bool CorpseProbe::levelWonSeen = false;
VX_DESCRIBE(CorpseProbe) {}

class KillReportTest : public LevelTest {
protected:
    KillReportTest() {
        CorpseProbe::killsSeen = -1;
        CorpseProbe::areaClearedSeen = CorpseProbe::levelWonSeen = false;
        scene.data.Write("prefabs/ProbedCorpse.json", R"({"name": "ProbedCorpse", "components": [{"CorpseProbe": {}}]})");
    }
    // The world belongs to the base class and would outlive scene, which refers to it; it is
    // dropped here while scene still exists.
    ~KillReportTest() override { world.reset(); }

    DamageScene scene{*world};
};

TEST_F(KillReportTest, TheKillThatClearsAnAreaIsReportedBeforeItsCorpseIsMade) {
    Build({2, 1}, 2);
    gm->currentArea = 1;
    DamageScene::Soldier first = scene.AddSoldier("First", {"ProbedCorpse"});
    DamageScene::Soldier second = scene.AddSoldier("Second", {"ProbedCorpse"});
    Frames(1);
    first.damage->hp = 0;
    Frames(1);
    EXPECT_EQ(CorpseProbe::killsSeen, 1);
    EXPECT_FALSE(CorpseProbe::areaClearedSeen);
    EXPECT_EQ(GameManager::EnemyCount, 1);

    // A head shot kills at once, so no frame is needed before the checks, unlike the kill through
    // hp above.
    scene.Shoot(*second.head);
    EXPECT_EQ(CorpseProbe::killsSeen, 2);
    EXPECT_TRUE(CorpseProbe::areaClearedSeen);
    EXPECT_EQ(GameManager::EnemyCount, 0);  // the controller counted the area and started the next
    EXPECT_EQ(GameManager::enemiesKilled, 2);
    EXPECT_EQ(GameManager::levelReward, 100 + 250);
}

TEST_F(KillReportTest, TheLastAreasKillWinsTheLevelBeforeItsCorpseIsMade) {
    Build({1}, 1);
    gm->currentArea = 1;
    DamageScene::Soldier s = scene.AddSoldier("Last", {"ProbedCorpse"});
    Frames(1);
    s.damage->hp = -2;
    Frames(1);
    EXPECT_TRUE(CorpseProbe::levelWonSeen);
    EXPECT_TRUE(GameManager::isLevelComplete);
    EXPECT_TRUE(Log::Contains("level completed"));
}

}  // namespace
}  // namespace vx::game::test
