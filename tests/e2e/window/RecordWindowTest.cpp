// A window session recorded with --record and played again headless: the same final state.
// The seed reaches the game's draws in the window as headless.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Support.h"

namespace vx::desktop::test {
namespace {

using Json = nlohmann::json;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Json ReadJson(const std::string& path) {
    Json j = Json::parse(ReadText(path), nullptr, false);
    return j.is_discarded() ? Json() : j;
}

// The game's own log lines (the window adds its renderer's and font's at the start).
Json GameLog(const Json& report) {
    Json out = Json::array();
    for (const Json& line : report["log"]) {
        const std::string text = line["text"];
        if (text.rfind("renderer: ", 0) == 0 || text.rfind("text: ", 0) == 0) continue;
        out.push_back(line);
    }
    return out;
}

TEST(RecordWindow, ARecordedWindowSessionReplaysHeadlessToTheSameState) {
    TempFolder temp;
    const std::string checks = temp.path() + "/checks.script";
    std::ofstream(checks) << "35 dump-static GameManager.enemiesKilled\n"
                             "35 dump *:GameManager.playerHealth\n"
                             "35 dump HUD/BulletsText:Text.text\n"
                             "35 dump PlayerHelicopter/AimRig:Transform.*\n";
    // The bot's fingers and presses and whatever the display sends (pointer moves) go through
    // the window's input path, the same one a player's mouse takes.
    const std::string recording = temp.path() + "/session.rec";
    const BinaryRun window = RunBinary("--scene Level1 --autoplay --fps 30 --seed 3 --seconds 36 --width 640 "
                                       "--height 400 --no-sound --data-dir " + temp.path() + "/w --record " +
                                       recording + " --script " + checks + " --report " + temp.path() + "/w.json");
    ASSERT_EQ(window.code, 0) << window.output;
    const std::string recorded = ReadText(recording);
    EXPECT_NE(recorded.find("#! fps 30\n"), std::string::npos) << recorded.substr(0, 300);
    EXPECT_NE(recorded.find("0 screen-size 640 400\n"), std::string::npos) << recorded.substr(0, 300);

    std::ofstream(temp.path() + "/replay.script") << recorded << ReadText(checks);
    const BinaryRun replay = RunBinary("--headless --script " + temp.path() + "/replay.script --data-dir " +
                                       temp.path() + "/h --report " + temp.path() + "/h.json");
    ASSERT_EQ(replay.code, 0) << replay.output;

    const Json w = ReadJson(temp.path() + "/w.json"), h = ReadJson(temp.path() + "/h.json");
    ASSERT_TRUE(w.is_object() && h.is_object());
    EXPECT_GT(w["dumps"][0]["value"].get<int>(), 0) << "the bot killed nobody in the window: a weak check";
    for (const char* key : {"frames", "seconds", "scene", "scenes", "dumps"}) EXPECT_EQ(w[key], h[key]) << key;
    EXPECT_EQ(GameLog(w), GameLog(h));
}

TEST(RecordWindow, TheSeedDecidesTheGamesDrawsInTheWindowAsHeadless) {
    TempFolder temp;
    std::string children, list;
    for (int i = 0; i < 16; ++i) {
        children += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) + "\"}";
        list += std::string(i ? "," : "") + "\"Picker/P" + std::to_string(i) + "\"";
    }
    const std::string scene = temp.path() + "/Pick.json";
    std::ofstream(scene) << R"({"entities": [{"name": "Picker", "components": [{"RandomlyActivate": {"allObjects": [)"
                         << list << R"(], "allHealthGui": [)" << list << R"(]}}], "children": [)" << children
                         << "]}]}";
    const std::string script = temp.path() + "/pick.script";
    std::ofstream(script) << "0 dump Picker:RandomlyActivate.randomObjectNumber\n";
    auto pick = [&](bool headless, int seed) {
        const std::string report = temp.path() + "/r.json";
        const BinaryRun run = RunBinary(std::string(headless ? "--headless " : "") + "--scene " + scene +
                                        " --seed " + std::to_string(seed) + " --frames 2 --fps 30 --width 320 "
                                        "--height 200 --no-sound --script " + script + " --data-dir " + temp.path() +
                                        "/d --report " + report);
        EXPECT_EQ(run.code, 0) << run.output;
        const Json r = ReadJson(report);
        return r.is_object() ? r["dumps"][0]["value"] : Json();
    };
    std::set<Json> picks;
    for (int seed = 1; seed <= 4; ++seed) {
        const Json inWindow = pick(false, seed);
        EXPECT_EQ(inWindow, pick(true, seed)) << "seed " << seed;
        picks.insert(inWindow);
    }
    EXPECT_GT(picks.size(), 1u) << "four seeds, one pick in the window";
}

}  // namespace
}  // namespace vx::desktop::test
