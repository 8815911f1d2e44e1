// The headless runner in-process, with the test types registered.
#include <gmock/gmock.h>

#include <array>

#include "app/FrontEnd.h"
#include "app/Script.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Reflection.h"
#include "engine/audio/AudioClip.h"
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Each test changes options and then calls Run, which fills in the script and stores the exit
// code. The options stay as they are between calls, so a second Run in one test inherits
// everything the test doesn't reset.
class RunnerTest : public ::testing::Test {
protected:
    RunnerTest() : installed_(Paths::InstalledDataPath()), persistent_(Paths::PersistentDataPath()) {
        Log::SetConsole(false);
        Types::ResetStatics();
        // The journal is a static that collects the steps of every probe in the process. Entries
        // from an earlier test would break the exact comparison of its contents.
        SceneProbe::journal.clear();
        options.headless = true;
        options.installedData = TestDataDir();
        options.dataDir = temp.path() + "/data";
        options.seed = 7;
        // A ceiling of 10 s at 60 frames a second, so that a script without a quit still ends.
        options.frames = 600;
    }
    // The runner changes the process-wide paths. They are put back, and templates read from them
    // dropped, so that the next test starts as this one did.
    ~RunnerTest() override {
        Paths::SetInstalledDataPath(installed_);
        Paths::SetPersistentDataPath(persistent_);
        SceneFiles::ClearTemplateCache();
    }
    // Statics and the data folder are not renewed here, so a second run in the same test continues
    // with the preferences that the first one stored.
    Json Run(const std::string& script) {
        options.script = temp.Write("run.script", script);
        Json report;
        exitCode = app::RunHeadless(options, &report);
        return report;
    }
    static std::vector<std::string> Texts(const Json& report, const std::string& level) {
        std::vector<std::string> out;
        for (const Json& line : report["log"])
            if (line["level"] == level) out.push_back(line["text"]);
        return out;
    }

    TempDir temp;
    app::RunOptions options;
    int exitCode = -1;

private:
    std::string installed_, persistent_;
};

// Both renamings have to show in the journal, which uses each probe's label of the moment: the one
// that logs watcher.start later logs hello.disable.
TEST_F(RunnerTest, ScriptSetsCallsAndDumpsThroughTheDescriptors) {
    options.scene = "Templated";
    AudioClips::Register("shot", 5);
    const Json report = Run(R"(# set a static, call operations, set and dump fields
0    set-static SceneProbe.counter 41
0    dump-static SceneProbe.counter
0.25 call Alpha:SceneProbe.Hit 30
0.25 call Alpha/Gun:SceneProbe.Rename "new name"   # quoted: one argument
0.25 set Watcher:SceneProbe.offset [1, 2, 3]
0.25 set Watcher:SceneProbe.label hello
0.5  dump Alpha:SceneProbe.hp
0.5  dump Alpha/Gun:SceneProbe.label
0.5  dump *:SceneProbe.label
0.5  dump Watcher:SceneProbe.offset
0.5  dump Watcher:SceneProbe.target
0.75 set Watcher:SceneProbe.enabled false
0.75 dump Watcher:SceneProbe.enabled
0.8  call Speaker:AudioSource.Play
1    quit
)");
    EXPECT_EQ(exitCode, 0);
    EXPECT_THAT(Texts(report, "error"), IsEmpty());
    // The pairs are compared in order with exact values. An entity reference is dumped as its
    // path, Alpha/Gun, and a path with * gives one entry, not one for each probe: here the
    // watcher's label, although other entities carry a SceneProbe too.
    std::vector<std::pair<std::string, Json>> dumps;
    for (const Json& d : report["dumps"]) dumps.emplace_back(d["path"], d["value"]);
    EXPECT_THAT(dumps, ElementsAreArray(std::vector<std::pair<std::string, Json>>{
        {"SceneProbe.counter", 41},
        {"Alpha:SceneProbe.hp", 20},
        {"Alpha/Gun:SceneProbe.label", "new name"},
        {"*:SceneProbe.label", "hello"},
        {"Watcher:SceneProbe.offset", Json::array({1.0, 2.0, 3.0})},
        {"Watcher:SceneProbe.target", "Alpha/Gun"},
        {"Watcher:SceneProbe.enabled", false},
    }));
    EXPECT_EQ(report["dumps"][0]["t"], 0.0);
    EXPECT_NEAR(report["dumps"][1]["t"].get<double>(), 0.5, 1e-5);
    // The enabled flag goes through SetEnabled: its disable step runs at 0.75 s, not at the end.
    EXPECT_THAT(SceneProbe::journal,
                ElementsAre("watcher.create", "watcher.enable", "soldier.create", "soldier.enable", "alpha-gun.create",
                            "alpha-gun.enable", "watcher.start", "soldier.start", "alpha-gun.start", "hello.disable",
                            "soldier.disable", "new name.disable", "soldier.remove", "new name.remove", "hello.remove"));
    // The quit at 1 s ends the run after 60 frames, far below the limit of 600.
    EXPECT_EQ(report["frames"], 60);
    EXPECT_NEAR(report["seconds"].get<double>(), 1.0, 1e-5);
    EXPECT_EQ(report["scene"], "Templated");
    EXPECT_EQ(report["scenes"], Json::parse(R"([{"name": "Templated", "t": 0.0}])"));
    ASSERT_EQ(report["audio"].size(), 1u);
    EXPECT_EQ(report["audio"][0]["clip"], "shot");
    EXPECT_EQ(report["audio"][0]["event"], "play");
    // Commands run between frames, so the sound may start up to one frame, about 0.017 s, away
    // from the time in the script.
    EXPECT_NEAR(report["audio"][0]["t"].get<double>(), 0.8, 0.02);
    EXPECT_TRUE(report["prefs"].is_object());
}

int selectedLevel = 0;  // stands in for the game's static when the game is not linked

TEST_F(RunnerTest, StartingALevelSceneChoosesItAndUntilSceneStopsTheRun) {
    // A registration lasts for the whole process, so it is made only if no other code has made it.
    // Its functions refer to selectedLevel, which therefore lives at namespace scope and not in
    // the test.
    if (!Types::FindStatic("LevelSelection", "selectedLevel")) {
        Types::RegisterStatic({"LevelSelection", "selectedLevel", [] { return Json(selectedLevel); },
                               [](const Json& j) { return Codec<int>::Read(selectedLevel, j, GlobalReadContext()); },
                               [] { selectedLevel = 0; }});
    }
    const std::string data = temp.path() + "/installed";
    temp.Write("installed/build-order.json", R"(["Second"])");
    temp.Write("installed/scenes/Level7.json",
               R"({"entities": [{"name": "L", "components": [{"SceneProbe": {"label": "l"}}]}]})");
    temp.Write("installed/scenes/Second.json", R"({"entities": []})");
    options.installedData = data;
    options.scene = "Level7";
    options.untilScene = "Second";
    // Values are read as JSON, so 5 becomes a number and the quoted Ann a string. The entry
    // without an equals sign is reported and skipped, and the other three are still stored.
    options.prefs = {"coins=5", "name=\"Ann\"", "ratio=0.5", "broken"};
    const Json report = Run("0 dump-static LevelSelection.selectedLevel\n0.1 call L:SceneProbe.GoTo Second\n");
    // The build order holds only Second, so the 7 can't be a position in it: it comes from the
    // scene's name, Level7.
    EXPECT_EQ(report["dumps"][0]["value"], 7);
    EXPECT_EQ(report["frames"], 7);  // the call runs after frame 6; the switch ends frame 7
    EXPECT_EQ(report["scene"], "Second");
    ASSERT_EQ(report["scenes"].size(), 2u);
    EXPECT_EQ(report["scenes"][1]["name"], "Second");
    EXPECT_NEAR(report["scenes"][1]["t"].get<double>(), 7 / 60.0, 1e-5);
    EXPECT_EQ(report["prefs"], Json::parse(R"({"coins": 5, "name": "Ann", "ratio": 0.5})"));
    EXPECT_THAT(Texts(report, "error"), ElementsAre("--pref 'broken': expected KEY=VALUE"));

    options.scene = "Nowhere";
    // Without this the broken preference would be reported again, and the missing scene would no
    // longer be the only error.
    options.prefs.clear();
    const Json failed = Run("");
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(failed["frames"], 0);
    EXPECT_THAT(Texts(failed, "error"), ElementsAre("scene 'Nowhere' does not exist (no file scenes/Nowhere.json)"));
}

TEST(ScriptTest, MalformedLinesAreNamedAndTheRestIsKept) {
    const app::Script s = app::ParseScript(R"(  # only a comment

x call A:B.C
-1 quit
1
1 jump
1 set A:B.c
1 dump AB.c
1 touch-down 1 x 2
1 dump "A
1 key-down
2 set "Main Camera:Probe.label" "two words"   # kept
0.5 touch-up 3
0.5 quit # trailing comment
)");
    EXPECT_THAT(s.errors, ElementsAre("script line 3: expected a time in seconds first, got 'x'",
                                      "script line 4: expected a time in seconds first, got '-1'",
                                      "script line 5: a command must follow the time",
                                      "script line 6: unknown command 'jump'",
                                      "script line 7: usage: set PATH:Type.field VALUE",
                                      "script line 8: dump: expected PATH:Type.member, got 'AB.c'",
                                      "script line 9: touch-down: expected a number, got 'x'",
                                      "script line 10: unclosed double quote",
                                      "script line 11: usage: key-down NAME"));
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].name, "touch-up");  // in order of time, then of line
    EXPECT_EQ(s.commands[1].line, 14);
    EXPECT_EQ(s.commands[2].args[0], "Main Camera:Probe.label");
    // The rest of the command is still raw text, quotes included, and ParseValue turns it into a
    // value. Text that is not JSON, such as bare, is taken as a string.
    EXPECT_EQ(app::ParseValue(s.commands[2].rest), "two words");
    EXPECT_EQ(app::ParseValue("bare"), "bare");
    EXPECT_EQ(app::ParseValue("[1, 2]"), Json::array({1, 2}));
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

// The first eight dumps read the scene as loaded, the lines at 0.01 s change it, and the three
// dumps at 0.02 s read the outcome. All of this fits in the three frames, which last 0.05 s.
TEST_F(RunnerTest, DumpAndSetReachActiveFlagsTransformsAndEveryField) {
    temp.Write("installed/build-order.json", R"(["Rig"])");
    temp.Write("installed/scenes/Rig.json", R"({"entities": [
      {"name": "A", "transform": {"position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2]},
       "children": [{"name": "B", "active": false, "transform": {"position": [0, 0, 1]},
                     "components": [{"SceneProbe": {"label": "b"}}]}]}]})");
    options.installedData = temp.path() + "/installed";
    options.scene = "Rig";
    options.frames = 3;
    const Json report = Run(R"(0 dump A:Transform.position
0 dump A/B:Transform.position
0 dump A/B:Transform.localPosition
0 dump A:Transform.localEulerAngles
0 dump A/B:Transform.lossyScale
0 dump A/B:Entity.activeSelf
0 dump A/B:Entity.activeInHierarchy
0 dump A/B:SceneProbe.*
0.01 set A:Entity.activeSelf false
0.01 set A/B:Entity.activeSelf true
0.01 set A:Transform.localScale [1, 1, 1]
0.01 set A:Transform.lossyScale [1, 1, 1]
0.02 dump A/B:Entity.activeSelf
0.02 dump A/B:Entity.activeInHierarchy
0.02 dump A/B:Transform.position
)");
    const Json& d = report["dumps"];
    ASSERT_EQ(d.size(), 11u) << report.dump(1);
    // Positions pass through rotation and scaling, which round, so the components are compared
    // within a small tolerance.
    auto near = [](const Json& v, std::array<float, 3> want) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i].get<float>(), want[i], 1e-4f) << v.dump();
    };
    near(d[0]["value"], {1, 2, 3});
    near(d[1]["value"], {3, 2, 3});  // one forward, turned a quarter to +x, twice the size
    near(d[2]["value"], {0, 0, 1});
    near(d[3]["value"], {0, 90, 0});
    near(d[4]["value"], {2, 2, 2});
    EXPECT_EQ(d[5]["value"], false);
    EXPECT_EQ(d[6]["value"], false);
    EXPECT_EQ(d[7]["value"]["label"], "b");
    EXPECT_EQ(d[8]["value"], true);
    EXPECT_EQ(d[9]["value"], false) << "its parent is off now";
    // A's scale is now 1, so B lies one unit along +x instead of two, and x is 1 + 1 = 2. The
    // transform is still worked out although A is inactive.
    near(d[10]["value"], {2, 2, 3});
    EXPECT_THAT(Texts(report, "error"), ElementsAre(::testing::HasSubstr("lossyScale is read-only")));
}

}  // namespace
}  // namespace vx::test
