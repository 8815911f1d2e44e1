// A crowd of patrolling soldiers, each the full template (figure, animator with its clips, aim
// pose, muzzle): walking between their posts before the alert, and firing their cycles after it,
// with the player out of range (no tracers) and in range (a tracer per shot). Prints the time of
// one frame and, per crowd size, the time per soldier, so 20 / 200 / 2,000 show how it scales:
// `vs_smaller` is the time per soldier over that of the crowd ten times smaller in the same mode
// (run just before it), so 1 is linear and above 1 worse.
//
// For instruction counts, profile only the timed frames (CrowdFrame), e.g. with callgrind's
// --toggle-collect='*CrowdFrame*' and --benchmark_filter='SoldierCrowd/soldiers:200/mode:0'.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "game/enemies/EnemyPatrol.h"
#include "game/enemies/EnemyShoot.h"
#include "game/level/GameManager.h"
#include "game/level/HUD.h"

namespace {

using namespace vx;
using namespace vx::game;

enum Mode { kWalking = 0, kCombatOutOfRange = 1, kCombatInRange = 2 };

void Build(World& world, int count, Mode mode) {
    Entity* level = world.CreateEntity("GameManager");
    level->SetActive(false);
    auto* gm = level->AddComponent<GameManager>();
    gm->playerHealth = 1e12f;
    GameManager::_instance = gm;
    GameManager::PlayerHurtValueForEnemies = 1;
    world.CreateEntity("HUD")->AddComponent<HUD>();
    Entity* player = world.CreateEntity("Player");
    player->transform().SetPosition({0, 30, mode == kCombatInRange ? 0.0f : -500.0f});

    Entity* area = world.CreateEntity("Area");
    const int perRow = 50;
    for (int i = 0; i < count; ++i) {
        const Vec3 at(static_cast<float>(i % perRow) * 3 - 75, 0, static_cast<float>(i / perRow) * 8 - 20);
        Entity* post1 = world.CreateEntity("post1", area);
        post1->transform().SetPosition(at);
        Entity* post2 = world.CreateEntity("post2", area);
        post2->transform().SetPosition(at + Vec3(0, 0, 6));
        post2->transform().SetEulerAngles({0, 180, 0});
        Entity* soldier = world.Instantiate(Prefab{"SoldierPatroller"}, at, Math::kIdentity, area);
        auto* patrol = soldier->GetComponent<EnemyPatrol>();
        patrol->target1 = post1;
        patrol->target2 = post2;
        soldier->GetComponentInChildren<EnemyShoot>(true)->player = player;
    }
}

// One timed frame, out of line so that a profiler can count it alone.
[[gnu::noinline]] void CrowdFrame(World& world, float dt) { world.Step(dt); }

// Time per soldier of the last run of each (soldiers, mode).
std::map<std::pair<int, int>, double>& PerSoldier() {
    static std::map<std::pair<int, int>, double> figures;
    return figures;
}

void SoldierCrowd(benchmark::State& state) {
    Log::SetConsole(false);
    Types::ResetStatics();
    Prefs::SetInt("soundKey", 1);
    const int count = static_cast<int>(state.range(0));
    const Mode mode = static_cast<Mode>(state.range(1));
    World world;
    Build(world, count, mode);
    GameManager::sendAlert = mode != kWalking;
    const float dt = 1.0f / 60.0f;
    world.StepSeconds(5, 60);  // past the first start delay: bursts, reloads, idles all in play

    double seconds = 0;
    double tracers = 0;
    int samples = 0;
    int frame = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CrowdFrame(world, dt);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (++frame % 10 == 0) {  // outside the timed step
            tracers += static_cast<double>(world.FindObjectsOfType<RigidBody>().size());
            ++samples;
        }
    }
    const double usPerFrame = seconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = usPerFrame;
    state.counters["us_per_soldier"] = usPerFrame / count;
    PerSoldier()[{count, mode}] = usPerFrame / count;
    if (auto smaller = PerSoldier().find({count / 10, mode}); smaller != PerSoldier().end() && smaller->second > 0)
        state.counters["vs_smaller"] = usPerFrame / count / smaller->second;
    state.counters["tracers_alive"] = samples ? tracers / samples : 0;
    GameManager::sendAlert = false;
    GameManager::_instance = nullptr;
}

}  // namespace

BENCHMARK(SoldierCrowd)
    ->ArgNames({"soldiers", "mode"})
    ->ArgsProduct({{20, 200, 2000}, {kWalking, kCombatOutOfRange, kCombatInRange}})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);
