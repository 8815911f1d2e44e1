/*
 * Measures what the engine's frame loop costs when the components have nothing to do: idle
 * behaviours alone, behaviours with far-off scheduled calls and waiting routines, and the clearing
 * of a scene full of such routines. All three fill a world with Idle components; the first two
 * take one untimed step before the loop, so that start-up work stays out of the figures.
 */
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/Log.h"
#include "engine/World.h"

#include "AllocCounter.h"

namespace {

// OnFrame is overridden although empty, so that the frame has a call to make; Poke is a harmless
// target for Schedule.
class Idle : public vx::Behaviour {
    VX_COMPONENT(Idle, vx::Behaviour)
public:
    void OnFrame() override {}
    void Poke() {}
};

}  // namespace
// Describes Poke, which BM_FrameWithPendingWork schedules by its name as a string.
VX_DESCRIBE(Idle) { t.VX_OP(Poke); }

// Frame overhead with behaviours that do nothing: the cost of each should not grow with their number.
static void BM_FrameWithIdleBehaviours(benchmark::State& state) {
    vx::Log::SetConsole(false);
    vx::World world;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) world.CreateEntity("e")->AddComponent<Idle>();
    world.Step(1 / 60.f);
    // Opened after the first step, so allocations made while filling the world are not counted.
    const bench::AllocationScope allocations;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) world.Step(1 / 60.f);
    const double perFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                            static_cast<double>(state.iterations());
    // Seconds per frame become nanoseconds per behaviour: 2 ms with 10,000 behaviours gives 200.
    state.counters["ns/behaviour"] = perFrame / count * 1e9;
    state.counters["allocs/frame"] = static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// 10,000 pending scheduled calls and 10,000 routines waiting in seconds.
static vx::Routine WaitLong() { co_await vx::WaitSeconds(1e9); }
static void BM_FrameWithPendingWork(benchmark::State& state) {
    vx::Log::SetConsole(false);
    vx::World world;
    for (int i = 0; i < 10000; ++i) {
        auto* b = world.CreateEntity("e")->AddComponent<Idle>();
        // At 1/60 s a step, 1e9 seconds is far beyond any run, so the call and the routine stay
        // pending throughout.
        b->Schedule("Poke", 1e9f);
        b->StartRoutine(WaitLong(), "WaitLong");
    }
    world.Step(1 / 60.f);
    for (auto _ : state) world.Step(1 / 60.f);
    state.SetLabel("10000 calls + 10000 routines");
}
BENCHMARK(BM_FrameWithPendingWork)->Unit(benchmark::kMicrosecond);

// Unloading a scene whose behaviours each have a routine waiting.
static void BM_ClearSceneWithWaitingRoutines(benchmark::State& state) {
    vx::Log::SetConsole(false);
    vx::World world;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        world.Step(1 / 60.f);  // sweeps the routines ended last time
        // ClearScene removed the last batch, so each iteration needs a new one, built with the
        // timer paused.
        for (int i = 0; i < count; ++i)
            world.CreateEntity("e")->AddComponent<Idle>()->StartRoutine(WaitLong(), "WaitLong");
        state.ResumeTiming();
        world.ClearScene();
    }
    state.SetLabel(std::to_string(count) + " entities with a routine");
}
BENCHMARK(BM_ClearSceneWithWaitingRoutines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
