/*
 * Drives scene loading through whole frames and compares one shared journal of probe steps and
 * load notices, so the order of the old scene's teardown, the new scene's build and the notices is
 * checked together. LoadSceneNow builds at once, while LoadScene and LoadSceneAsync only leave a
 * request that later frames carry out and the end of a frame completes. LoadWatcher sits inside
 * the loaded scene, samples the progress and can make a request in mid-frame. Its static state
 * outlasts scenes and tests, so the fixture resets it before each test.
 */
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

// Records what a loading screen would see, and can ask for a load from inside a frame.
class LoadWatcher : public Behaviour {
    VX_COMPONENT(LoadWatcher, Behaviour)
public:
    // Static because the watcher is created from scene data and goes away with its scene, while
    // the test still reads the results after the switch.
    static std::shared_ptr<SceneLoad> load;
    static std::vector<float> seen;
    static std::string loadInFrame;
    void OnFrame() override {
        if (load) seen.push_back(load->progress);
        // Cleared after the request, so the name asks for one load and not for another in every
        // later frame.
        if (!loadInFrame.empty()) {
            world().GetSystem<SceneManager>().LoadScene(loadInFrame);
            loadInFrame.clear();
        }
    }
};
std::shared_ptr<SceneLoad> LoadWatcher::load;
std::vector<float> LoadWatcher::seen;
std::string LoadWatcher::loadInFrame;

}  // namespace
}  // namespace vx::test
using vx::test::LoadWatcher;
VX_DESCRIBE(LoadWatcher) {}

namespace vx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatEq;

class SceneManagerTest : public SceneTest {
protected:
    // The listeners write to the same journal as the probes, which lets a single list show that
    // "unloaded" follows the last removal and "loaded" follows the last enable.
    SceneManagerTest() {
        LoadWatcher::load.reset();
        LoadWatcher::seen.clear();
        LoadWatcher::loadInFrame.clear();
        scenes->AddLoadedListener([](const std::string& s) { SceneProbe::journal.push_back("loaded " + s); });
        scenes->AddUnloadedListener([](const std::string& s) { SceneProbe::journal.push_back("unloaded " + s); });
        first = temp.Write("First.json", R"({"entities": [
            {"name": "a", "components": [{"SceneProbe": {"label": "a"}}, {"LoadWatcher": {}}],
             "children": [{"name": "b", "components": [{"SceneProbe": {"label": "b"}}]}]},
            {"name": "c", "components": [{"SceneProbe": {"label": "c"}}]}]})");
    }
    std::string first;
};

TEST_F(SceneManagerTest, LoadSwitchesAtTheEndOfTheFrameAndStartsFollowNextFrame) {
    ASSERT_TRUE(scenes->LoadSceneNow(first));
    // No frame has run yet, so there are no start steps. A parent is created and enabled before
    // its child is created.
    EXPECT_THAT(SceneProbe::journal,
                ElementsAre("a.create", "a.enable", "b.create", "b.enable", "c.create", "c.enable", "loaded First"));
    Frames(1);
    SceneProbe::journal.clear();

    LoadWatcher::loadInFrame = "Second";  // asked for during the frame step
    Frames(1);
    // The old roots go last first, each with its disable and then its removal steps.
    EXPECT_THAT(SceneProbe::journal, ElementsAre("c.disable", "c.remove", "a.disable", "b.disable", "a.remove",
                                                 "b.remove", "unloaded First", "second.create", "second.enable",
                                                 "loaded Second"));
    EXPECT_EQ(scenes->activeScene(), "Second");
    // Build indices count from 0: "Second" is 1, and index 2 below loads "Broken", the last of the
    // three.
    EXPECT_EQ(scenes->activeBuildIndex(), 1);
    SceneProbe::journal.clear();
    Frames(1);
    EXPECT_THAT(SceneProbe::journal, ElementsAre("second.start"));

    // Asked for between frames: the next frame still runs the old scene, then it switches.
    ASSERT_TRUE(scenes->LoadScene(first));
    EXPECT_NE(world->FindPath("Second"), nullptr);
    Frames(1);
    EXPECT_EQ(world->FindPath("Second"), nullptr);
    EXPECT_EQ(scenes->activeScene(), "First");
    EXPECT_EQ(scenes->activeBuildIndex(), -1);  // not in the build order

    ASSERT_TRUE(scenes->LoadScene(2));
    Frames(1);
    EXPECT_EQ(scenes->activeScene(), "Broken");
    // An index outside the build order is refused at once with false and an error, and no request
    // is made.
    EXPECT_FALSE(scenes->LoadScene(9));
    EXPECT_TRUE(Log::Contains("no scene at build index 9 (the build order lists 3)", LogLevel::Error));
}

TEST_F(SceneManagerTest, BackgroundLoadReportsProgressUpToNineTenthsBeforeTheSwitch) {
    std::string many = R"({"entities": [)";
    // Each of the 20 entities targets the last one, so the references can be resolved only when
    // e19 exists.
    for (int i = 0; i < 20; ++i)
        many += (i ? "," : "") + std::string(R"({"name": "e)") + std::to_string(i) +
                R"(", "components": [{"SceneProbe": {"target": "e19"}}]})";
    const std::string path = temp.Write("Many.json", many + "]}");
    ASSERT_TRUE(scenes->LoadSceneNow(first));
    // With 5 entities a frame, 20 take 4 frames. Building fills the first 0.9 of the progress, so
    // each frame adds 0.9 * 5 / 20 = 0.225.
    scenes->SetBuildBudget(5);

    LoadWatcher::load = scenes->LoadSceneAsync(path);
    EXPECT_EQ(LoadWatcher::load->progress, 0.0f);
    Frames(4);
    // The watcher reads after the frame's share is built but before the switch, so its last sample
    // is 0.9. The jump to 1 comes at the end of that same frame.
    EXPECT_THAT(LoadWatcher::seen, ElementsAre(FloatEq(0.225f), FloatEq(0.45f), FloatEq(0.675f), FloatEq(0.9f)));
    EXPECT_TRUE(LoadWatcher::load->isDone);
    EXPECT_FALSE(LoadWatcher::load->failed);
    EXPECT_EQ(LoadWatcher::load->progress, 1.0f);
    EXPECT_EQ(scenes->activeScene(), "Many");
    EXPECT_EQ(Probe("e0")->target.get(), world->FindPath("e19"));  // forward across frames

    // Held at 0.9 until the switch is allowed.
    auto held = scenes->LoadSceneAsync("Second");
    // Set before any frame runs, as a scene that finishes building would otherwise switch at the
    // end of its frame.
    held->allowSwitch = false;
    Frames(3);
    EXPECT_EQ(held->progress, 0.9f);
    EXPECT_FALSE(held->isDone);
    EXPECT_EQ(scenes->activeScene(), "Many");
    held->allowSwitch = true;
    Frames(1);
    EXPECT_TRUE(held->isDone);
    EXPECT_EQ(scenes->activeScene(), "Second");

    // A later request replaces one still building.
    auto replaced = scenes->LoadSceneAsync(path);
    ASSERT_TRUE(scenes->LoadScene("Templated"));
    // The replaced load ends at once, without a frame. Since isDone is also true for a load that
    // failed, code waiting on it has to look at failed too.
    EXPECT_TRUE(replaced->failed && replaced->isDone);
    Frames(1);
    EXPECT_EQ(scenes->activeScene(), "Templated");
}

TEST_F(SceneManagerTest, PersistentRootsSurviveLoadsWithTheirState) {
    ASSERT_TRUE(scenes->LoadSceneNow(first));
    Frames(1);
    Entity* a = world->FindPath("a");
    Probe("a")->hp = 3;
    // Keeping a root keeps what is below it, so neither a nor b writes a disable or remove step in
    // the journal that follows.
    world->KeepAcrossLoads(a);
    SceneProbe::journal.clear();
    ASSERT_TRUE(scenes->LoadScene("Second"));
    Frames(2);
    EXPECT_THAT(SceneProbe::journal,
                ElementsAre("c.disable", "c.remove", "unloaded First", "second.create", "second.enable", "loaded Second",
                            "second.start"));
    EXPECT_EQ(world->FindPath("a"), a);
    EXPECT_EQ(Probe("a")->hp, 3);
    EXPECT_NE(world->FindPath("a/b"), nullptr);
    EXPECT_EQ(world->FindPath("c"), nullptr);

    // The listener list can change.
    int calls = 0;
    // The listener refers to the local counter, so it must be removed before the counter goes.
    // Only the "Templated" load is counted, as "Second" loads after the removal.
    const int id = scenes->AddLoadedListener([&](const std::string&) { ++calls; });
    ASSERT_TRUE(scenes->LoadSceneNow("Templated"));
    scenes->RemoveListener(id);
    ASSERT_TRUE(scenes->LoadSceneNow("Second"));
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace vx::test
