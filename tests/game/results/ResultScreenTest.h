/*
 * Provides the fixture for result screen tests. Its constructor clears what earlier tests recorded
 * and places a probe that survives scene loads. A test then describes a finished level in a
 * LevelRun, and Enter copies it into the game's statics before loading the scene, since the screen
 * reads them as it starts. After that the test finds entities by path, presses buttons and
 * compares texts, while the probe lists the service calls in order.
 */
#pragma once
// The result scenes as the game ships them, loaded in-process after a level left its statics
// behind; a stand-in services orchestrator records what the screens ask of it.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/level/Timer.h"
#include "game/menus/LevelSelection.h"
#include "platform/Analytics.h"
#include "platform/ShareSheet.h"
#include "support/TestWorld.h"

namespace vx::game::test {

// Stands where the services orchestrator will stand: an object named "PluginManager".
class ServicesProbe : public Behaviour {
    VX_COMPONENT(ServicesProbe, Behaviour)
public:
    std::vector<std::string> calls;
    void ShowLevelCompletedInterstitialAd() { calls.push_back("ShowLevelCompletedInterstitialAd"); }
    void ShowLevelFailedInterstitialAd() { calls.push_back("ShowLevelFailedInterstitialAd"); }
    void ShowRewardedVideoAd(int placement) { calls.push_back("ShowRewardedVideoAd " + std::to_string(placement)); }
    void PushScoreToLeaderboard(std::string argument) { calls.push_back("PushScoreToLeaderboard " + argument); }
    void UnlockAchievment(std::string id) { calls.push_back("UnlockAchievment " + id); }
    void RateUS() { calls.push_back("RateUS"); }
    // Compares whole strings, argument included, so "ShowRewardedVideoAd 1" does not count a call
    // recorded with 10.
    size_t Count(const std::string& call) const {
        size_t n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }
};

// What the level left behind.
struct LevelRun {
    int level = 1;
    int kills = 0;
    int headShots = 0;
    int levelReward = 0;
    float minutes = 0;
    float seconds = 0;
};

class ResultScreenTest : public vx::test::WorldTest {
protected:
    ResultScreenTest() {
        // These stores are static and outlive a test's world, so leftovers from an earlier test
        // would change money, unlocks or record counts here.
        Prefs::DeleteAll();
        platform::ShareSheet::ClearSent();
        platform::Analytics::ClearSent();
        Application::ClearOpenedUrls();
        Entity* orchestrator = world->CreateEntity("PluginManager");
        // Enter replaces the scene; an orchestrator that went with it would leave the services
        // pointer dangling.
        world->KeepAcrossLoads(orchestrator);
        services = orchestrator->AddComponent<ServicesProbe>();
    }
    ~ResultScreenTest() override { Prefs::DeleteAll(); }

    static void LeaveStatics(const LevelRun& run) {
        LevelSelection::selectedLevel = run.level;
        GameManager::enemiesKilled = run.kills;
        GameManager::headShot = run.headShots;
        GameManager::levelReward = run.levelReward;
        Timer::Minutes = run.minutes;
        Timer::Seconds = run.seconds;
    }
    // Loads the scene and runs its first frame (the screen's start).
    bool Enter(const char* scene) {
        // Reports failure instead of asserting, so the caller should wrap it in ASSERT_TRUE before
        // touching the screen.
        if (!world->GetSystem<SceneManager>().LoadSceneNow(scene)) return false;
        Frames(1);
        return true;
    }
    bool Enter(const char* scene, const LevelRun& run) {
        LeaveStatics(run);
        return Enter(scene);
    }
    Entity* At(const std::string& path) const { return world->FindPath(path); }
    std::string TextAt(const std::string& path) const {
        Entity* e = At(path);
        const Text* t = e ? e->GetComponent<Text>() : nullptr;
        // The placeholder carries the path, so a failed comparison names the missing text.
        return t ? t->text : "<no text at " + path + ">";
    }
    bool Shown(const std::string& path) const {
        Entity* e = At(path);
        return e && e->IsActiveInHierarchy();
    }
    // A player's press: down, up and click on the control.
    void Click(const std::string& path) {
        Entity* e = At(path);
        // A failed ASSERT leaves only this helper; the calling test is marked failed but carries
        // on.
        ASSERT_TRUE(e) << path;
        Button* b = e->GetComponent<Button>();
        ASSERT_TRUE(b) << path;
        ASSERT_TRUE(e->IsActiveInHierarchy()) << path << " is hidden";
        b->FirePointerDown();
        b->FirePointerUp();
        b->FireClick();
    }
    std::string ActiveScene() const { return world->GetSystem<SceneManager>().activeScene(); }

    ServicesProbe* services = nullptr;
};

}  // namespace vx::game::test
