/*
 * Times saving changed preferences in two ways: the commit alone, with the writes kept off the
 * clock, and a world frame with its writes included. vx::Prefs is shared by the whole process, so
 * each benchmark opens it on an emptied folder and closes it before deleting that folder.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/prefs/Prefs.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps two bench processes running at once out of each other's folder.
std::string BenchFolder() {
    return (fs::temp_directory_path() / ("vexhold-prefs-bench-" + std::to_string(getpid()))).string();
}

std::vector<std::string> Keys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("key." + std::to_string(i));
    return keys;
}

}  // namespace

// The end-of-frame commit after a frame that changed 1,000 keys (ints, floats and strings).
static void BM_PrefsCommit1000Keys(benchmark::State& state) {
    vx::Log::SetConsole(false);
    const std::string folder = BenchFolder();
    fs::remove_all(folder);
    vx::Prefs::Open(folder);
    const std::vector<std::string> keys = Keys(1000);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new round gives every key a value different from the last commit's: round 3 writes 3,
        // 1.5 or "value 3", depending on the key's index modulo 3.
        ++round;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (i % 3 == 0) vx::Prefs::SetInt(keys[i], round);
            else if (i % 3 == 1) vx::Prefs::SetFloat(keys[i], round * 0.5f);
            else vx::Prefs::SetString(keys[i], "value " + std::to_string(round));
        }
        state.ResumeTiming();
        vx::Prefs::Commit();
    }
    vx::Prefs::Close();
    fs::remove_all(folder);
    state.SetLabel("1000 keys changed");
}
BENCHMARK(BM_PrefsCommit1000Keys)->Unit(benchmark::kMillisecond);

// A whole frame: 1,000 writes and the commit at its end.
static void BM_PrefsFrameWriting1000Keys(benchmark::State& state) {
    vx::Log::SetConsole(false);
    const std::string folder = BenchFolder();
    fs::remove_all(folder);
    vx::Prefs::Open(folder);
    const std::vector<std::string> keys = Keys(1000);
    vx::World world;
    int round = 0;
    for (auto _ : state) {
        // Advances before the writes, so no key is set to the value it had in the previous frame.
        ++round;
        for (const std::string& key : keys) vx::Prefs::SetInt(key, round);
        world.Step(1 / 60.0f);
    }
    vx::Prefs::Close();
    fs::remove_all(folder);
    state.SetLabel("1000 int writes + commit");
}
BENCHMARK(BM_PrefsFrameWriting1000Keys)->Unit(benchmark::kMillisecond);
