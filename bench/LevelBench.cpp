// Whole frames of the scene "Level1" run headless at 60 frames per second of game time: the
// intro, then the flight to the first area and the hover there. Prints the median and the 95th
// percentile of the time one frame takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/World.h"
#include "engine/scene/SceneManager.h"
#include "game/level/GameManager.h"
#include "game/menus/LevelSelection.h"

namespace {

void Level1Frame(benchmark::State& state) {
    vx::Log::SetConsole(false);
    vx::Types::ResetStatics();
    vx::game::LevelSelection::selectedLevel = 1;
    vx::World world;
    if (!world.GetSystem<vx::SceneManager>().LoadSceneNow("Level1")) {
        state.SkipWithError("Level1 did not load");
        return;
    }
    const float dt = 1.0f / 60.0f;
    if (state.range(0) == 1) {
        // The intro plays out; then play begins as the continue control would start it.
        world.StepSeconds(14.5);
        if (vx::game::GameManager* gm = vx::game::GameManager::_instance.get()) gm->ContinueGame();
    }

    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.Step(dt);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p95_us"] = micros[micros.size() * 95 / 100];
    state.counters["area"] = vx::game::GameManager::_instance ? vx::game::GameManager::_instance->currentArea : -1;
}

}  // namespace

// 0: the intro from the scene's first frame; 1: play from the continue control on (the flight to
// the first area takes about 12 s, then the helicopter hovers).
BENCHMARK(Level1Frame)->Arg(0)->Iterations(840)->Unit(benchmark::kMicrosecond);
BENCHMARK(Level1Frame)->Arg(1)->Iterations(2400)->Unit(benchmark::kMicrosecond);
