// The scene "Level1" hovering at its first area with 100 player bullets in flight at once, each
// casting its rays every frame and every physics step. Bullets leave in random directions over
// the city (slightly upward, so most fly their whole life); any that end are replaced before the
// next frame. Prints the median and 95th percentile of one frame, the heap allocations of a frame,
// the bodies kept out of the physics' pair search after a frame (bullets with nothing near), and
// the frame without bullets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "AllocCounter.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Reflection.h"
#include "engine/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "game/level/GameManager.h"
#include "game/level/HelicopterManager.h"
#include "game/menus/LevelSelection.h"
#include "game/weapons/AS_Bullet.h"

namespace {

using vx::game::AS_Bullet;

void Launch(vx::World& world, const vx::Vec3& from) {
    const float yaw = vx::Random::Range(0.0f, 360.0f);
    const float pitch = vx::Random::Range(-8.0f, 2.0f);  // degrees above the horizon
    vx::Entity* b = world.Instantiate(vx::Prefab{"Bullet"}, from + vx::Random::InsideUnitSphere() * 3.0f,
                                      vx::Math::Euler(vx::Vec3(-pitch, yaw, 0)));
    if (AS_Bullet* bullet = b ? b->GetComponent<AS_Bullet>() : nullptr) bullet->LifeTime = 30;
}

// The timed frame, kept out of line so that a profiler can count it alone
// (valgrind --tool=callgrind --toggle-collect='*TimedFrame*').
[[gnu::noinline]] void TimedFrame(vx::World& world) { world.Step(1.0f / 60); }

void Level1Bullets(benchmark::State& state) {
    vx::Log::SetConsole(false);
    vx::Types::ResetStatics();
    vx::Random::Seed(7);
    vx::game::LevelSelection::selectedLevel = 1;
    vx::World world;
    if (!world.GetSystem<vx::SceneManager>().LoadSceneNow("Level1")) {
        state.SkipWithError("Level1 did not load");
        return;
    }
    world.StepSeconds(14.5);
    if (vx::game::GameManager* gm = vx::game::GameManager::_instance.get()) gm->ContinueGame();
    for (int i = 0; i < 60 * 40 && !(vx::game::HelicopterManager::_instance && vx::game::HelicopterManager::_instance->reachedInArea); ++i)
        world.Step(1.0f / 60);
    world.StepSeconds(5);
    const vx::Entity* camera = world.FindWithTag("MainCamera");
    const vx::Vec3 from = camera ? camera->transform().position() : vx::Vec3(0, 50, 0);

    const size_t inFlight = static_cast<size_t>(state.range(0));
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    size_t launched = 0;
    uint64_t allocations = 0;
    size_t lone = 0;
    const vx::PhysicsWorld& physics = world.GetSystem<vx::PhysicsWorld>();
    for (auto _ : state) {
        state.PauseTiming();
        size_t alive = world.FindObjectsOfType<AS_Bullet>().size();
        for (; alive < inFlight; ++alive, ++launched) Launch(world, from);
        state.ResumeTiming();
        const bench::AllocationScope frameAllocations;
        const auto start = std::chrono::steady_clock::now();
        TimedFrame(world);
        const auto end = std::chrono::steady_clock::now();
        allocations += frameAllocations.Count();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        lone += physics.LoneBodies();
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p95_us"] = micros[micros.size() * 95 / 100];
    state.counters["launched"] = static_cast<double>(launched);
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(micros.size());
    state.counters["lone"] = static_cast<double>(lone) / static_cast<double>(micros.size());
}

}  // namespace

// 0: the hover without bullets; 100: with 100 bullets in flight.
BENCHMARK(Level1Bullets)->Arg(0)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(Level1Bullets)->Arg(100)->Iterations(600)->Unit(benchmark::kMicrosecond);
