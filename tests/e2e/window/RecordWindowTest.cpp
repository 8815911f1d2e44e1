// A window session recorded with --record and played again headless: the same final state.
// The seed reaches the game's draws in the window as headless.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "Support.h"

namespace vx::desktop::test {
namespace {

using Json = nlohmann::json;

// Opens in binary so the text comes back byte for byte, since recorded lines are searched for
// together with their "\n". A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Json ReadJson(const std::string& path) {
    // The third argument turns exceptions off: bad or empty text parses to a discarded value,
    // handed on as null. Callers therefore test is_object() before they index into a report.
    Json j = Json::parse(ReadText(path), nullptr, false);
    return j.is_discarded() ? Json() : j;
}

// Every line of the replay's log is in the window's, in the same order, at the same frame (the
// window adds its own: the renderer's, the font's, a texture it could not find).
bool WindowLogHolds(const Json& window, const Json& replay) {
    // One pass with a cursor into the window's log that only moves forward, so order counts as
    // well as presence. With window lines A, x, B and replay lines A, B the cursor takes A at 0,
    // steps over x and takes B at 2; replay lines B, A would fail.
    size_t at = 0;
    for (const Json& line : replay["log"]) {
        while (at < window["log"].size() && window["log"][at] != line) ++at;
        if (at == window["log"].size()) return false;
        // Steps past the matched line so it cannot serve twice: a line the replay logged twice
        // must be in the window's log twice.
        ++at;
    }
    // An empty replay log also ends here and counts as held.
    return true;
}

// Runs the program twice, in a window with --record and then headless from the recording, and
// compares the two JSON reports. The bot gives the input, so this one needs no XTest.
TEST(RecordWindow, ARecordedWindowSessionReplaysHeadlessToTheSameState) {
    TempFolder temp;
    const std::string checks = temp.path() + "/checks.script";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program reads it. enemiesKilled has to stay the first dump, because it is read back below as
    // dumps[0].
    std::ofstream(checks) << "45 dump-static GameManager.enemiesKilled\n"
                             "45 dump *:GameManager.playerHealth\n"
                             "45 dump HUD/BulletsText:Text.text\n"
                             "45 dump PlayerHelicopter/AimRig:Transform.*\n";
    // The bot's fingers and presses and whatever the display sends (pointer moves) go through
    // the window's input path, the same one a player's mouse takes.
    const std::string recording = temp.path() + "/session.rec";
    // Blocks until the game has exited, so the recording and the report can be read straight
    // afterwards. Each run has a data folder of its own (/w, /h), which keeps anything saved by
    // the first out of the second.
    const Outcome window = Vexhold("--scene Level1 --autoplay --fps 30 --seed 3 --seconds 46 --width 640 "
                                       "--height 400 --no-sound --data-dir " + temp.path() + "/w --record " +
                                       recording + " --script " + checks + " --report " + temp.path() + "/w.json");
    ASSERT_EQ(window.code, 0) << window.output;
    const std::string recorded = ReadText(recording);
    // The replay gets neither frame rate nor screen size on its command line, so both have to be
    // in the recording. Only the first 300 characters are printed on failure, as these lines are
    // looked for near the top.
    EXPECT_NE(recorded.find("#! fps 30\n"), std::string::npos) << recorded.substr(0, 300);
    EXPECT_NE(recorded.find("0 screen-size 640 400\n"), std::string::npos) << recorded.substr(0, 300);

    // The checks are appended to the recording so that the replay makes the same dumps, in the
    // same order, as the window run did.
    std::ofstream(temp.path() + "/replay.script") << recorded << ReadText(checks);
    // No scene, seed, frame rate, size or length is passed here: whatever the replay knows of them
    // comes from the script.
    const Outcome replay = Vexhold("--headless --script " + temp.path() + "/replay.script --data-dir " +
                                       temp.path() + "/h --report " + temp.path() + "/h.json");
    ASSERT_EQ(replay.code, 0) << replay.output;

    const Json w = ReadJson(temp.path() + "/w.json"), h = ReadJson(temp.path() + "/h.json");
    ASSERT_TRUE(w.is_object() && h.is_object());
    // Two runs in which nothing happened would also compare equal, so at least one kill is
    // required for the comparison to mean something.
    EXPECT_GT(w["dumps"][0]["value"].get<int>(), 0) << "the bot killed nobody in the window: a weak check";
    // Values are compared exactly, with no tolerance for floating point: the replay has to reach
    // the same numbers, not close ones.
    for (const char* key : {"frames", "seconds", "scene", "scenes", "dumps"}) EXPECT_EQ(w[key], h[key]) << key;
    EXPECT_TRUE(WindowLogHolds(w, h)) << "window log " << w["log"].dump() << "\nreplay log " << h["log"].dump();
}

// Real X events through the XTest extension, as a person's mouse and keyboard send them; the
// libraries are opened at run time (only their run-time packages are installed).
class FakeX {
public:
    // The display goes first, because closeDisplay_ points into libX11 and is gone after dlclose.
    // Each handle is tested by itself, since Open can stop halfway with only some of them set.
    ~FakeX() {
        if (display_) closeDisplay_(display_);
        if (xtst_) dlclose(xtst_);
        if (x11_) dlclose(x11_);
    }
    // Returns false as soon as a library, a function or the display is missing. The other methods
    // call through the pointers unchecked, so they may be used only after this returned true.
    bool Open() {
        x11_ = dlopen("libX11.so.6", RTLD_NOW);
        xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11_ || !xtst_) return false;
        // Without the X headers the signatures are spelled out by hand and nothing checks them:
        // Display* is passed as void*, KeySym as unsigned long, KeyCode as unsigned char and Bool
        // as int.
        openDisplay_ = reinterpret_cast<void* (*)(const char*)>(dlsym(x11_, "XOpenDisplay"));
        closeDisplay_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XCloseDisplay"));
        flush_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XFlush"));
        keysym_ = reinterpret_cast<unsigned long (*)(const char*)>(dlsym(x11_, "XStringToKeysym"));
        keycode_ = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(dlsym(x11_, "XKeysymToKeycode"));
        auto* widthOf = reinterpret_cast<int (*)(void*, int)>(dlsym(x11_, "XDisplayWidth"));
        auto* heightOf = reinterpret_cast<int (*)(void*, int)>(dlsym(x11_, "XDisplayHeight"));
        motion_ = reinterpret_cast<int (*)(void*, int, int, int, unsigned long)>(dlsym(xtst_, "XTestFakeMotionEvent"));
        button_ = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(xtst_, "XTestFakeButtonEvent"));
        key_ = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(xtst_, "XTestFakeKeyEvent"));
        if (!openDisplay_ || !closeDisplay_ || !flush_ || !keysym_ || !keycode_ || !widthOf || !heightOf ||
            !motion_ || !button_ || !key_)
            return false;
        // A null name means the display in the DISPLAY environment variable.
        display_ = openDisplay_(nullptr);
        if (!display_) return false;
        width = widthOf(display_, 0);
        height = heightOf(display_, 0);
        return true;
    }
    // Screen 0, no delay. Xlib buffers requests, so without the flush the event could wait in this
    // process; the same goes for Button and Key.
    void Move(int x, int y) { motion_(display_, 0, x, y, 0), flush_(display_); }
    void Button(bool down) { button_(display_, 1, down, 0), flush_(display_); }
    // XTest takes key codes, not names, so the name becomes a keysym and then the code that the
    // current keyboard layout gives it.
    void Key(const char* name, bool down) { key_(display_, keycode_(display_, keysym_(name)), down, 0), flush_(display_); }

    int width = 0, height = 0;

private:
    void* x11_ = nullptr;
    void* xtst_ = nullptr;
    void* display_ = nullptr;
    void* (*openDisplay_)(const char*) = nullptr;
    int (*closeDisplay_)(void*) = nullptr;
    int (*flush_)(void*) = nullptr;
    unsigned long (*keysym_)(const char*) = nullptr;
    unsigned char (*keycode_)(void*, unsigned long) = nullptr;
    int (*motion_)(void*, int, int, int, unsigned long) = nullptr;
    int (*button_)(void*, unsigned, int, unsigned long) = nullptr;
    int (*key_)(void*, unsigned, int, unsigned long) = nullptr;
};

// A person at the window: drags across the middle (aiming), the scope key, the fire key, for as
// long as the game runs. Whatever frames they land in, the recording has them there.
TEST(RecordWindow, APersonsMouseAndKeysReplayHeadlessToTheSameState) {
    FakeX x;
    if (!x.Open()) GTEST_SKIP() << "no XTest on this display (libXtst.so.6): nothing can send real input";
    TempFolder temp;
    const std::string checks = temp.path() + "/checks.script";
    std::ofstream(checks) << "39 dump PlayerHelicopter/AimRig:Transform.*\n"
                             "39 dump *:CamZoom.zooming\n"
                             "39 dump HUD/BulletsText:Text.text\n"
                             "39 dump *:GameManager.playerHealth\n";
    const std::string recording = temp.path() + "/person.rec";
    // Written by the game's thread and read by the input loop, hence atomic. The plain `window`
    // result is read only after join().
    std::atomic<bool> done = false;
    Outcome window;
    // From here to join() no ASSERT may leave the test: destroying a std::thread that is still
    // joinable ends the whole process.
    std::thread game([&] {
        window = Vexhold("--scene Level1 --fps 30 --seed 2 --seconds 40 --width 640 --height 400 --no-sound "
                           "--data-dir " + temp.path() + "/w --record " + recording + " --script " + checks +
                           " --report " + temp.path() + "/w.json");
        // Set whatever the exit code was, so a game that fails to start also ends the input loop.
        done = true;
    });
    const int cx = x.width / 2, cy = x.height / 2;  // the window opens in the middle of the screen
    // Twelve steps of at least 60 ms make one round of about 0.7 s, repeated until the game exits.
    // A press and its release are at least one step apart, nearly two frames at 30 fps; Control_L
    // is held for three.
    for (int i = 0; !done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        switch (i % 12) {
            case 0: x.Move(cx, cy), x.Button(true); break;
            // Moves on by (25, -10) each step, so the drag ends 75 pixels right of the middle and
            // 30 above it at step 3.
            case 1: case 2: case 3: x.Move(cx + 25 * (i % 12), cy - 10 * (i % 12)); break;
            case 4: x.Button(false); break;
            case 6: x.Key("z", true); break;
            case 7: x.Key("z", false); break;
            case 8: x.Key("Control_L", true); break;
            case 11: x.Key("Control_L", false); break;
            default: break;
        }
    }
    game.join();
    ASSERT_EQ(window.code, 0) << window.output;
    const std::string recorded = ReadText(recording);
    // Proves that the input arrived; without it two runs with no input would agree as well. The
    // recording has its own key names: X's "z" appears as Z and "Control_L" as LeftControl.
    for (const char* line : {" pointer-down ", " pointer-move ", " key-down Z\n", " key-down LeftControl\n"})
        EXPECT_NE(recorded.find(line), std::string::npos) << "no '" << line << "' in the recording";

    std::ofstream(temp.path() + "/replay.script") << recorded << ReadText(checks);
    const Outcome replay = Vexhold("--headless --script " + temp.path() + "/replay.script --data-dir " +
                                       temp.path() + "/h --report " + temp.path() + "/h.json");
    ASSERT_EQ(replay.code, 0) << replay.output;
    const Json w = ReadJson(temp.path() + "/w.json"), h = ReadJson(temp.path() + "/h.json");
    ASSERT_TRUE(w.is_object() && h.is_object());
    for (const char* key : {"frames", "seconds", "scene", "scenes", "dumps"}) EXPECT_EQ(w[key], h[key]) << key;
    EXPECT_TRUE(WindowLogHolds(w, h)) << "window log " << w["log"].dump() << "\nreplay log " << h["log"].dump();

    // Without the person the view ends elsewhere: the replay repeated what the input did.
    const Outcome idle = Vexhold("--headless --scene Level1 --fps 30 --seed 2 --seconds 40 --width 640 --height 400 "
                                     "--script " + checks + " --data-dir " + temp.path() + "/i --report " +
                                     temp.path() + "/i.json");
    ASSERT_EQ(idle.code, 0) << idle.output;
    const Json i = ReadJson(temp.path() + "/i.json");
    ASSERT_TRUE(i.is_object());
    // dumps[0] is the AimRig transform, the first line of the checks. Scene, seed, frame rate,
    // length and size match the recorded run, which leaves the person's input to account for the
    // different angles.
    EXPECT_NE(i["dumps"][0]["value"]["eulerAngles"], w["dumps"][0]["value"]["eulerAngles"]);
}

TEST(RecordWindow, TheSeedDecidesTheGamesDrawsInTheWindowAsHeadless) {
    TempFolder temp;
    std::string children, list;
    // Builds sixteen children P0 to P15 and the list of their paths, "Picker/P0" and so on. The
    // comma goes before each entry but the first, as JSON allows none at the end.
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
    // Plays two frames of the scene and returns the dumped number, or null if the report is
    // unreadable. The exit code is checked with EXPECT because ASSERT returns without a value and
    // would not compile in a lambda that returns one.
    auto pick = [&](bool headless, int seed) {
        const std::string report = temp.path() + "/r.json";
        const Outcome run = Vexhold(std::string(headless ? "--headless " : "") + "--scene " + scene +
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
    // A seed that was ignored could still give equal picks in both modes above; then the set would
    // hold a single value and fail here.
    EXPECT_GT(picks.size(), 1u) << "four seeds, one pick in the window";
}

}  // namespace
}  // namespace vx::desktop::test
