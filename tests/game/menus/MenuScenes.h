#pragma once
// The menu scenes as the game ships them, loaded in-process, with a stand-in services
// orchestrator that records what the screens ask of it.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "platform/Analytics.h"
#include "support/TestWorld.h"

namespace vx::game::test {

// Stands where the services orchestrator "PluginManager" will be and records each call.
class RecordingOrchestrator : public Behaviour {
    VX_COMPONENT(RecordingOrchestrator, Behaviour)
public:
    std::vector<std::string> calls;
    void SetReachedPage(const std::string& page) { calls.push_back("SetReachedPage " + page); }
    void MoreGames() { calls.push_back("MoreGames"); }
    void ShowLeaderboard() { calls.push_back("ShowLeaderboard"); }
    void ShowAcheivments() { calls.push_back("ShowAcheivments"); }
};

class MenuSceneTest : public vx::test::WorldTest {
protected:
    MenuSceneTest() {
        Prefs::DeleteAll();
        platform::Analytics::ClearSent();
    }
    ~MenuSceneTest() override { Prefs::DeleteAll(); }

    bool Load(const std::string& scene) { return world->GetSystem<SceneManager>().LoadSceneNow(scene); }
    std::string Active() const { return world->GetSystem<SceneManager>().activeScene(); }
    Entity* At(std::string_view path) const { return world->FindPath(path); }
    template <class T>
    T* Get(std::string_view path) const {
        Entity* e = At(path);
        return e ? e->GetComponent<T>() : nullptr;
    }
    std::string TextAt(std::string_view path) const {
        const Text* t = Get<Text>(path);
        return t ? t->text : "<no text>";
    }
    // A finger on the control, as a player's: it goes down next frame and lifts the frame after.
    bool Click(std::string_view path) {
        const bool reacts = world->GetSystem<UiSystem>().Click(path);
        Frames(2);
        return reacts;
    }
    void Seconds(double s) { world->StepSeconds(s); }
    RecordingOrchestrator* AddOrchestrator() {
        Entity* e = world->CreateEntity("PluginManager");
        world->KeepAcrossLoads(e);
        return e->AddComponent<RecordingOrchestrator>();
    }
    // Names of the analytics design events sent so far.
    static std::vector<std::string> DesignEvents() {
        std::vector<std::string> names;
        for (const platform::AnalyticsEvent& e : platform::Analytics::Sent())
            if (e.kind == "design") names.push_back(e.name);
        return names;
    }
};

}  // namespace vx::game::test
