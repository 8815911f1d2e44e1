// Every level scene of the campaign, against the level table in docs/levels.md: it loads without an
// error, its number selects its name and hurt value, its targets can be reached, and its route (or
// its train) takes the player through every area.
#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "engine/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/enemies/TrainMovement.h"
#include "game/level/GameManager.h"
#include "game/level/HelicopterManager.h"
#include "game/menus/LevelSelection.h"
#include "support/SceneTestWorld.h"

namespace vx::game::test {
namespace {

// One row of the table. The areas count and the targets come from separate columns, so the test
// can hold the scene's list against both.
struct LevelRow {
    int level = 0;
    std::string name;
    int areas = 0;
    std::vector<int> targets;
    float hurt = 0;
    bool train = false;
};

// The table of docs/levels.md, read as a player's documentation: "| 3 | LRA Group traced: | ... |".
std::map<int, LevelRow> ReadLevelTable() {
    std::ifstream in(std::string(VEXHOLD_TEST_DIR) + "/../docs/levels.md");
    std::map<int, LevelRow> rows;
    std::string line;
    // Eight columns, of which six are captured: level, name, area count, targets, hurt value and
    // the last one, searched for "train". The whole line must match, so headings, separators and
    // prose fall through, and so does a row whose cells are laid out differently; its level is
    // then missing from the map.
    const std::regex row(R"(^\| (\d+) \| ([^|]*) \| [^|]* \| (\d+) \| ([\d ]+) \| [^|]* \| ([\d.]+) \| ([^|]*)\|$)");
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        LevelRow r;
        r.level = std::stoi(m[1]);
        r.name = m[2];
        r.areas = std::stoi(m[3]);
        std::istringstream t(m[4].str());
        // Reads numbers until extraction fails at the end of the cell: "3 2" gives {3, 2}.
        for (int v; t >> v;) r.targets.push_back(v);
        r.hurt = std::stof(m[5]);
        r.train = m[6].str().find("train") != std::string::npos;
        rows[r.level] = r;
    }
    return rows;
}

// Behaviours whose owner is something the player can kill for a level's count.
int Killable(const Entity& group) {
    static const char* kinds[] = {"Enemy",        "EnemyPatrol",    "EnemyMachineGun", "EnemySniper", "EnemyShotGun",
                                  "EnemyHideShoot", "EnemyHiding", "EnemyTank",      "HelicopterAi"};
    int n = 0;
    // Inactive objects are included because area groups may still be switched off when they are
    // counted.
    for (Transform* t : group.GetComponentsInChildren<Transform>(/*includeInactive=*/true)) {
        for (const char* kind : kinds) {
            const TypeInfo* type = Types::Find(kind);
            if (type && t->entity()->GetComponent(*type)) {
                ++n;
                // Stops at the first matching kind, so an object with both Enemy and EnemyTank
                // adds one to the count, not two.
                break;
            }
        }
    }
    return n;
}

class LevelScenesTest : public vx::test::WorldTest, public ::testing::WithParamInterface<int> {
protected:
    // The order matters: stored preferences are wiped and the level number is chosen before the
    // scene loads, and the log is cleared last so that it holds what the load itself writes. A
    // constructor cannot use ASSERT, so the outcome is kept in loaded for the test body to check.
    LevelScenesTest() {
        Prefs::DeleteAll();
        LevelSelection::selectedLevel = GetParam();
        table = ReadLevelTable();
        Log::ClearLines();
        loaded = world->GetSystem<SceneManager>().LoadSceneNow("Level" + std::to_string(GetParam()));
    }
    ~LevelScenesTest() override { Prefs::DeleteAll(); }

    Entity* At(const std::string& path) const { return world->FindPath(path); }

    std::map<int, LevelRow> table;
    bool loaded = false;
};

TEST_P(LevelScenesTest, MatchesTheLevelTableAndEveryAreaIsReached) {
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(table.count(GetParam())) << "docs/levels.md has no row for this level";
    const LevelRow& row = table[GetParam()];
    Frames(1);
    GameManager* gm = GameManager::_instance.get();
    ASSERT_TRUE(gm);
    EXPECT_FLOAT_EQ(GameManager::PlayerHurtValueForEnemies, row.hurt);
    EXPECT_EQ(gm->allTargetsList, row.targets);
    EXPECT_EQ(static_cast<int>(gm->allTargetsList.size()), row.areas);

    HelicopterManager* route = gm->helicopter();
    ASSERT_TRUE(route);
    // Must stop the test on a mismatch, since the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(route->totalAreas.size(), gm->allTargetsList.size());
    for (size_t i = 0; i < route->totalAreas.size(); ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_TRUE(route->totalAreas[i]);
        // An area with a target of 3 needs at least three killable objects; more are fine, fewer
        // would make the level impossible to finish.
        EXPECT_GE(Killable(*route->totalAreas[i].get()), gm->allTargetsList[i]) << "the target cannot be reached";
    }

    // The enemies fire for real; this walk is about reaching the areas, not about surviving them.
    gm->playerHealth = 1e9f;
    // The name is typed out over time, so it can only be compared once the typing has had time to
    // end.
    world->StepSeconds(6);
    // Names in the table that begin with a parenthesis are not compared with the text on screen.
    if (row.name.front() != '(') {
        EXPECT_EQ(At("LevelIntro/levelIntroObjects/levelName")->GetComponent<Text>()->text, row.name);
    }

    if (row.train) {
        EXPECT_EQ(gm->currentArea, 1) << "the train's groups make the level's one area, reached before play";
        Entity* train = world->FindWithTag("enemiesTrain");
        ASSERT_TRUE(train);
        auto* movement = train->GetComponent<TrainMovement>();
        gm->Call("ContinueGame");
        world->StepSeconds(2);
        ASSERT_EQ(route->entity()->parent(), train) << "the train carries the player";
        // Starts at 1 because each pass finishes group g - 1 in order to release group g. The
        // counter is set straight to the earlier group's target, so no enemy has to die, and the
        // wait lasts as many seconds as smoothPosition says before the new group is checked.
        for (size_t g = 1; g < movement->allEnemies.size(); ++g) {
            SCOPED_TRACE(g);
            TrainMovement::enemyCount = movement->allTargetList[g - 1];
            movement->CheckTargets();
            world->StepSeconds(movement->smoothPosition);
            ASSERT_TRUE(movement->allEnemies[g]);
            EXPECT_TRUE(movement->allEnemies[g]->IsActiveSelf()) << "the next group is released";
        }
    } else {
        route->speed = 60;  // reachability, not flight time
        // The intro's last control starts the flight: a second page in levels 2 and 3, a popup in 4.
        gm->Call("ContinueGame");
        const std::map<int, const char*> second = {
            {2, "ContinueGameAfterIntroducing"}, {3, "ContinueLauncherTutorial"}, {4, "ConrinueLevel4"}};
        // Levels without an entry in the map must already be flying after the first control.
        if (auto it = second.find(GetParam()); it != second.end()) {
            EXPECT_FALSE(route->enabled()) << "the first control only turns the page";
            gm->Call(it->second);
        }
        EXPECT_TRUE(route->enabled());
        // currentArea counts from 1 while the lists count from 0, so area k is found at index k -
        // 1.
        for (int k = 1; k <= row.areas; ++k) {
            SCOPED_TRACE(k);
            // Waits for the arrival frame by frame and gives up after 2400 frames, so a route that
            // never gets there fails the next check instead of hanging the test.
            for (int i = 0; i < 60 * 40 && gm->currentArea < k; ++i) Frames(1);
            ASSERT_EQ(gm->currentArea, k);
            EXPECT_TRUE(route->totalAreas[k - 1]->IsActiveSelf());
            // Meets the target without killing anyone, then lets the controller notice it. The
            // step of 1.1 s outlasts the one-second delay before the next flight, or before the
            // level is declared complete.
            GameManager::EnemyCount = gm->allTargetsList[k - 1];
            gm->Call("CheckTargets");
            world->StepSeconds(1.1);
        }
    }
    EXPECT_FALSE(GameManager::isLevelFailed);
    // The train branch ends once the last group is released and never meets that group's target,
    // so completion is not expected there.
    if (!row.train) {
        EXPECT_TRUE(GameManager::isLevelComplete);
    }
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

// The end of Range is exclusive, so this runs levels 1 to 20.
INSTANTIATE_TEST_SUITE_P(Campaign, LevelScenesTest, ::testing::Range(1, 21),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace vx::game::test
