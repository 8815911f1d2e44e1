// --record and the replay of what it wrote, the seed reaching the game's draws, and the
// runner's screen size headless; in-process.
#include <gmock/gmock.h>

#include <fstream>
#include <set>
#include <sstream>

#include "app/FrontEnd.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Reflection.h"
#include "engine/scene/SceneFiles.h"
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Returns an empty string when the file can't be opened, so a missing recording fails at the first
// check of its text.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The newline that ends the text adds no empty last entry, so back() on a recording is its last
// command. Blank lines inside the text are kept as empty strings.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Keeps the order of the log, since callers match the errors one by one and thereby also prove
// that there are no others.
std::vector<std::string> Errors(const Json& report) {
    std::vector<std::string> out;
    for (const Json& line : report["log"])
        if (line["level"] == "error") out.push_back(line["text"]);
    return out;
}

// RunHeadless works on process-wide state: the data paths, the registered statics and the template
// cache. The fixture saves the paths, Run clears the rest before each run, and the destructor puts
// the paths back, so tests don't depend on the order they run in.
class RecordTest : public ::testing::Test {
protected:
    RecordTest() : installed_(Paths::InstalledDataPath()), persistent_(Paths::PersistentDataPath()) {
        Log::SetConsole(false);
    }
    ~RecordTest() override {
        Paths::SetInstalledDataPath(installed_);
        Paths::SetPersistentDataPath(persistent_);
        // Templates read from this test's folder would otherwise still be served to the next test,
        // whose installed data is elsewhere.
        SceneFiles::ClearTemplateCache();
    }

    // One run from a fresh data folder and fresh statics, as a new process would start.
    Json Run(app::RunOptions o, int* code = nullptr) {
        // Statics outlive a run within one process. Without this a replay would start with, for
        // example, the kill count of the run it is compared with.
        Types::ResetStatics();
        SceneFiles::ClearTemplateCache();
        o.headless = true;
        // Each run gets a folder of its own, data0, data1 and so on, so preferences saved by one
        // are not seen by the next.
        o.dataDir = temp.path() + "/data" + std::to_string(runs_++);
        Json report;
        const int exit = app::RunHeadless(o, &report);
        if (code) *code = exit;
        return report;
    }

    TempDir temp;

private:
    std::string installed_, persistent_;
    int runs_ = 0;
};

// The bot's fingers and button presses, written down and played again without the bot, give
// the same run: same frames, scenes, log, sounds and the same state at the end.
TEST_F(RecordTest, TheBotsInputsReplayedWithoutTheBotGiveTheSameRun) {
    // These dumps are added to both runs so that their reports can be compared. They come at 44 s,
    // one second before the end, when the bot has had time to act. The text starts with a newline,
    // so it can be appended to a recording.
    const std::string checks = R"(
44 dump-static GameManager.enemiesKilled
44 dump-static GameManager.headShot
44 dump HUD/BulletsText:Text.text
44 dump *:RotationController.rotationX
44 dump *:RotationController.rotationY
44 dump *:GameManager.playerHealth
)";
    app::RunOptions bot;
    bot.installedData = VEXHOLD_DATA_DIR;
    bot.scene = "Level1";
    bot.autoplay = true;
    bot.seed = 5;
    bot.fps = 50;  // not the default, so the replay must take the rate from the file
    bot.fixedStep = true;
    bot.seconds = 45;
    bot.script = temp.Write("checks.script", checks);
    bot.record = temp.path() + "/bot.rec";
    int code = -1;
    Json played = Run(bot, &code);
    EXPECT_EQ(code, 0);

    const std::string recording = ReadText(bot.record);
    // The settings stand at the head of the recording in this order. They are what lets the replay
    // below leave out its seed, rate, scene and limit.
    EXPECT_THAT(recording, HasSubstr("#! seed 5\n#! fps 50\n#! screen 1280 800\n#! scene Level1\n"));
    EXPECT_THAT(recording, HasSubstr(" touch-down 7 "));
    EXPECT_THAT(recording, HasSubstr(" click HUD/ZoomButton\n"));
    EXPECT_THAT(Lines(recording).back(), ::testing::EndsWith(" quit"));  // where the run ended
    // The script's dumps are not inputs: they are not written down.
    EXPECT_THAT(recording, ::testing::Not(HasSubstr("dump")));

    app::RunOptions replay;  // no seed, scene, rate or limit: all from the file
    replay.installedData = VEXHOLD_DATA_DIR;
    // The checks stand after the recording's quit line but still run, because commands are sorted
    // by time: 44 s comes before the quit at 45 s. They must be added again, as the recording
    // holds inputs only.
    replay.script = temp.Write("replay.script", recording + checks);
    Json again = Run(replay, &code);
    EXPECT_EQ(code, 0);

    ASSERT_TRUE(played["autoplay"].is_object());
    EXPECT_GT(played["dumps"][0]["value"].get<int>(), 0) << "the bot killed nobody: nothing was shown to repeat";
    // Only the bot's run has this section, so it is taken out before the comparison. Whatever else
    // differs between the two reports counts as a failure.
    played.erase("autoplay");
    // The replay ends on the recording's own quit line, the one command the bot never gave.
    ASSERT_EQ(again["commands"].value("quit", 0), 1);
    again["commands"].erase("quit");
    const Json differences = Json::diff(played, again);
    // An empty diff means equal reports. The message reads the first difference, which exists only
    // when the check fails, and the macro evaluates the message only then.
    EXPECT_TRUE(differences.empty()) << differences.size() << " differences; the first: " << differences[0].dump();
}

// The scene holds a single entity, A, so most of these inputs reach nothing. They must be recorded
// all the same, as given and in order, and the quoted name "A B" must come out quoted again.
TEST_F(RecordTest, EveryKindOfInputIsWrittenOnceAsItWasGiven) {
    temp.Write("installed/scenes/Empty.json", R"({"entities": [{"name": "A"}]})");
    // Exact binary fractions, so the numbers read back as written.
    const std::vector<std::string> inputs = {
        "0 touch-down 3 10.5 20.25",
        "0 pointer-touch on",
        "0.25 touch-move 3 11 21",
        "0.25 touch-up 3",
        "0.25 touch-down 4 1 2",
        "0.5 touch-cancel 4",
        "0.5 pointer-down 5 6 1",
        "0.5 pointer-move 7 8",
        "0.5 pointer-up 7 8 1",
        "0.5 pointer-down 1 1",
        "0.75 key-down LeftControl",
        "0.75 key-up LeftControl",
        // The trigger and Y work keys inside the frame: those are not inputs of their own.
        "0.75 pad-axis RightTrigger 1",
        "0.75 pad-button Y down",
        "1 pad-button Y up",
        "1 pad-release",
        "1 screen-size 640 400",
        "1 press \"A B\"",
        "1 release \"A B\"",
        "1 click A",
        "1.25 background",
        "1.25 foreground",
        "1.5 pointer-touch off",
    };
    std::string script;
    for (const std::string& line : inputs) script += line + "\n";
    app::RunOptions o;
    o.installedData = temp.path() + "/installed";
    o.scene = "Empty";
    // At 4 frames a second a frame lasts 0.25 s, and the script's times are all multiples of that.
    // Each input therefore falls exactly on a frame, and its recorded time equals the one in the
    // script.
    o.fps = 4;
    o.fixedStep = true;
    o.seconds = 2;
    o.script = temp.Write("all.script", script);
    o.record = temp.path() + "/all.rec";
    Run(o);

    std::vector<std::string> written;
    // Settings and comments start with # and are not inputs, so they are left out of the
    // comparison.
    for (const std::string& line : Lines(ReadText(o.record)))
        if (!line.empty() && line[0] != '#') written.push_back(line);
    std::vector<std::string> want = inputs;
    want.push_back("2 quit");  // where the run ended
    // Order and number must match, so an input written twice, or a key press derived from the pad,
    // fails here just as a lost line does.
    EXPECT_THAT(written, ElementsAreArray(want));
}

// The run must go on to its end: all 30 frames are played and the dump at 0.4 s, inside the half
// second they last, is answered. Only the exit code of 1 and a single logged error tell of the
// failed recording.
TEST_F(RecordTest, AnUnwritableRecordingIsAnErrorAndTheRunStillPlays) {
    temp.Write("installed/scenes/Empty.json", R"({"entities": [{"name": "A"}]})");
    const struct {
        const char* name;
        std::string path;
        std::string error;
    } cases[] = {
        {"missing folder", temp.path() + "/no/such/folder/run.rec", "--record: cannot write '"},
        {"a folder", temp.path(), "is a folder, not a file; this run is not recorded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app::RunOptions o;
        o.installedData = temp.path() + "/installed";
        o.scene = "Empty";
        o.frames = 30;
        o.record = c.path;
        o.script = temp.Write("d.script", "0.4 dump A:Transform.position\n");
        int code = -1;
        const Json report = Run(o, &code);
        EXPECT_EQ(code, 1);
        EXPECT_EQ(report["frames"], 30);
        EXPECT_EQ(report["dumps"].size(), 1u);
        EXPECT_THAT(Errors(report), ElementsAreArray({HasSubstr(c.error)}));
    }
}

TEST_F(RecordTest, BadSettingLinesAreNamedAndTheRestOfTheScriptRuns) {
    temp.Write("installed/scenes/Empty.json", R"({"entities": [{"name": "A"}]})");
    app::RunOptions o;
    o.installedData = temp.path() + "/installed";
    o.scene = "Empty";
    o.frames = 3;
    o.script = temp.Write("bad.script", "#!/usr/bin/env vexhold\n#! seed -4\n#! fps 0\n#! screen 10 10\n"
                                        "#! pref nothing\n#! speed 3\n0 dump A:Entity.activeSelf\n");
    const Json report = Run(o);
    EXPECT_THAT(Errors(report), ElementsAreArray({HasSubstr("line 2: #! seed"), HasSubstr("line 3: #! fps"),
                                                  HasSubstr("line 4: #! screen"), HasSubstr("line 5: #! pref"),
                                                  HasSubstr("line 6: unknown setting '#! speed'")}));
    EXPECT_EQ(report["dumps"][0]["value"], true);
}

// One of sixteen alternatives shown at random: the seed decides which, the same seed the same.
class SeedTest : public RecordTest {
protected:
    // Writes a scene whose Picker has the children P0 to P15 and names them all in both of its
    // lists. The script then dumps the number that was drawn, which is how the tests see the
    // effect of the seed.
    SeedTest() {
        std::string children, list;
        for (int i = 0; i < 16; ++i) {
            children += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) + "\"}";
            list += std::string(i ? "," : "") + "\"Picker/P" + std::to_string(i) + "\"";
        }
        temp.Write("installed/scenes/Pick.json",
                   R"({"entities": [{"name": "Picker", "components": [{"RandomlyActivate": {"allObjects": [)" + list +
                       R"(], "allHealthGui": [)" + list + R"(]}}], "children": [)" + children + "]}]}");
        script_ = temp.Write("pick.script", "0 dump Picker:RandomlyActivate.randomObjectNumber\n");
    }
    // An empty seed leaves the option unset, so the runner chooses one itself.
    app::RunOptions Options(std::optional<uint64_t> seed) {
        app::RunOptions o;
        o.installedData = temp.path() + "/installed";
        o.scene = "Pick";
        o.frames = 2;
        o.seed = seed;
        o.script = script_;
        return o;
    }
    // Each call is a complete run from fresh statics, so no draw carries over from an earlier call
    // and the result depends on the seed alone.
    int Pick(std::optional<uint64_t> seed) { return Run(Options(seed))["dumps"][0]["value"].get<int>(); }

    std::string script_;
};

// Two different seeds may well draw the same number, so the test asks only for more than one pick
// among the six. The seeds are fixed, so its outcome doesn't change from one run to the next.
TEST_F(SeedTest, TheSeedDecidesTheGamesDrawsAndOneSeedRepeats) {
    std::set<int> picks;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        const int pick = Pick(seed);
        EXPECT_EQ(Pick(seed), pick) << "seed " << seed;
        picks.insert(pick);
    }
    EXPECT_GT(picks.size(), 1u) << "six seeds, one pick: the seed does not reach the draw";
}

TEST_F(SeedTest, ARunSeededByTheClockWritesItsSeedAndReplaysWithIt) {
    app::RunOptions o = Options(std::nullopt);
    o.record = temp.path() + "/clock.rec";
    const int pick = Run(o)["dumps"][0]["value"].get<int>();
    const std::string recording = ReadText(o.record);
    const size_t at = recording.find("#! seed ");
    ASSERT_NE(at, std::string::npos) << recording;
    // The 8 skips the length of "#! seed ", and the conversion stops at the end of that line.
    const uint64_t seed = std::stoull(recording.substr(at + 8));
    EXPECT_EQ(Pick(seed), pick);

    app::RunOptions replay = Options(std::nullopt);
    replay.script = temp.Write("clock.script", recording + "0 dump Picker:RandomlyActivate.randomObjectNumber\n");
    // With the frame limit gone, the replay ends on the recording's own quit line. The dump
    // appended after that line has time 0, so it runs before it.
    replay.frames.reset();
    EXPECT_EQ(Run(replay)["dumps"][0]["value"], pick);
}

// --width and --height headless: the screen textures laid out for 1280 × 800 are scaled to it
// when the scene starts, as in a window of that size.
TEST_F(RecordTest, TheScreenSizeAppliesHeadlessFromTheFirstFrame) {
    temp.Write("installed/scenes/Hud.json", R"({"entities": [{"name": "Hud",
      "components": [{"ScreenResolution": {}}],
      "children": [{"name": "Bar", "components": [{"GUITexture": {"pixelInset": [-80, 40, 160, 12]}}]}]}]})");
    app::RunOptions o;
    o.installedData = temp.path() + "/installed";
    o.scene = "Hud";
    o.frames = 2;
    o.script = temp.Write("hud.script", "0.02 dump Hud/Bar:GUITexture.pixelInset\n");
    const Json standard = Run(o);
    o.width = 640;
    o.height = 1600;
    o.sizeGiven = true;
    const Json resized = Run(o);
    EXPECT_EQ(standard["dumps"][0]["value"], Json::parse("[-80, 40, 160, 12]")) << standard.dump(1);
    // The width is halved, 640 of 1280, and the height doubled, 1600 of 800. So x goes from -80 to
    // -40 and the width from 160 to 80, while y goes from 40 to 80 and the height from 12 to 24.
    EXPECT_EQ(resized["dumps"][0]["value"], Json::parse("[-40, 80, 80, 24]")) << resized.dump(1);
}

TEST_F(RecordTest, EntityAndTransformDumpEveryMemberAtOnce) {
    temp.Write("installed/scenes/Rig.json", R"({"entities": [
      {"name": "A", "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
       "children": [{"name": "B", "active": false, "transform": {"position": [0, 0, 1]}}]}]})");
    app::RunOptions o;
    o.installedData = temp.path() + "/installed";
    o.scene = "Rig";
    o.frames = 2;
    // B is inactive but must still be found by its path. The third line tries to set every member
    // at once, which must give an error and no dump.
    o.script = temp.Write("rig.script", "0 dump A/B:Entity.*\n0 dump A/B:Transform.*\n0 set A:Transform.* 1\n");
    const Json report = Run(o);
    const Json& d = report["dumps"];
    ASSERT_EQ(d.size(), 2u) << report.dump(1);
    // The whole object is compared, so a further member in Entity.* would fail here, while the
    // Transform check below lets others through.
    EXPECT_EQ(d[0]["value"], Json::parse(R"({"activeSelf": false, "activeInHierarchy": false})"));
    const Json& t = d[1]["value"];
    for (const char* member : {"position", "localPosition", "eulerAngles", "localEulerAngles", "localScale", "lossyScale"})
        EXPECT_TRUE(t.contains(member)) << member;
    EXPECT_NEAR(t["position"][2].get<float>(), 5, 1e-4f);  // 3 + twice 1
    EXPECT_NEAR(t["lossyScale"][0].get<float>(), 2, 1e-4f);
    EXPECT_THAT(Errors(report), ElementsAreArray({HasSubstr("Transform.* can be dumped, not set")}));
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

using AutoplayChainTest = RecordTest;

// A level that neither ends gives way after the headless limit to the next level of the build
// order; after the last comes the first again, in the same process.
TEST_F(AutoplayChainTest, LevelsFollowTheBuildOrderRoundAndRound) {
    // The menu is part of the build order but is no level: after Level2 the chain must go to
    // Level1, not to Menu.
    temp.Write("installed/build-order.json", R"(["Menu", "Level1", "Level2"])");
    for (const char* scene : {"Menu", "Level1", "Level2"})
        temp.Write(std::string("installed/scenes/") + scene + ".json", R"({"entities": [{"name": "A"}]})");
    app::RunOptions o;
    o.installedData = temp.path() + "/installed";
    o.scene = "Level2";
    o.autoplay = true;
    o.autoplayChain = true;
    o.fps = 10;
    // Two and a half limits give a full round on Level2, a full one on Level1 and half of one on
    // Level2 again. That makes three loaded scenes but only two finished rounds in the report.
    o.seconds = 2.5 * app::kHeadlessLimitSeconds;
    const Json report = Run(o);
    std::vector<std::string> loaded, rounds;
    for (const Json& s : report["scenes"]) loaded.push_back(s["name"]);
    for (const Json& r : report["autoplayRounds"]) rounds.push_back(r["scene"]);
    EXPECT_THAT(loaded, ElementsAreArray({"Level2", "Level1", "Level2"}));
    EXPECT_THAT(rounds, ElementsAreArray({"Level2", "Level1"}));
    EXPECT_EQ(report["autoplayRounds"][0]["result"], "timeout");
}

}  // namespace
}  // namespace vx::test
