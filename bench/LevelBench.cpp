// Whole frames of the level scenes run headless at 60 frames per second of game time: the intro,
// then play (the flight to the first area and the hover there, or the train ride). Prints the
// median and the 95th percentile of the time one frame takes.
#include <benchmark/benchmark.h>

#include <string>

#include "FrameTimes.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/World.h"
#include "engine/scene/SceneManager.h"
#include "game/level/GameManager.h"
#include "game/menus/LevelSelection.h"

namespace {

void LevelFrame(benchmark::State& state, int level) {
    vx::Log::SetConsole(false);
    vx::Types::ResetStatics();
    vx::game::LevelSelection::selectedLevel = level;
    vx::World world;
    const std::string scene = "Level" + std::to_string(level);
    if (!world.GetSystem<vx::SceneManager>().LoadSceneNow(scene)) {
        state.SkipWithError((scene + " did not load").c_str());
        return;
    }
    const float dt = 1.0f / 60.0f;
    if (state.range(0) == 1) {
        // The intro plays out; then play begins as the continue control would start it.
        world.StepSeconds(14.5);
        if (vx::game::GameManager* gm = vx::game::GameManager::_instance.get()) {
            gm->ContinueGame();
            // Levels 2 to 4 start their flight from a second intro page or a popup.
            if (level == 2) gm->ContinueGameAfterIntroducing();
            if (level == 3) gm->ContinueLauncherTutorial();
            if (level == 4) gm->ConrinueLevel4();
            gm->playerHealth = 1e9f;  // the fight goes on for the whole measurement
        }
    }

    bench::TimeFrames(state, [&] { world.Step(dt); });
    state.counters["area"] = vx::game::GameManager::_instance ? vx::game::GameManager::_instance->currentArea : -1;
}

void Level1Frame(benchmark::State& state) { LevelFrame(state, 1); }

// Play of every level from the continue control on: the flight and the first area's fight, or the
// train's ride past its first group.
void EveryLevelFrame(benchmark::State& state) { LevelFrame(state, static_cast<int>(state.range(1))); }

}  // namespace

// 0: the intro from the scene's first frame; 1: play from the continue control on (the flight to
// the first area takes about 12 s, then the helicopter hovers).
BENCHMARK(Level1Frame)->Arg(0)->Iterations(840)->Unit(benchmark::kMicrosecond);
BENCHMARK(Level1Frame)->Arg(1)->Iterations(2400)->Unit(benchmark::kMicrosecond);
BENCHMARK(EveryLevelFrame)
    ->ArgsProduct({{1}, benchmark::CreateDenseRange(1, 20, 1)})
    ->ArgNames({"play", "level"})
    ->Iterations(2400)
    ->Unit(benchmark::kMicrosecond);
