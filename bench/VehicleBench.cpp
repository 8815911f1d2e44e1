// Frames of a crowd of vehicles at 60 frames per second of game time: 10 enemy helicopters
// strafing from their hover positions, 10 tanks firing after the alert, 20 speed boats on their
// loops, all copies of the game's templates. Prints the median and the 95th percentile of the
// time one frame takes, alone (arg 0) and inside the sea scene with its level around it (arg 1).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "FrameTimes.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/World.h"
#include "engine/scene/SceneManager.h"
#include "game/enemies/HelicopterAi.h"
#include "game/enemies/SpeedBoats.h"
#include "game/level/GameManager.h"
#include "game/menus/LevelSelection.h"

namespace {

using namespace vx;

Entity* Spot(World& world, Entity* parent, const std::string& name, Vec3 at) {
    Entity* e = world.CreateEntity(name, parent);
    e->transform().SetPosition(at);
    return e;
}

void AddCrowd(World& world) {
    Entity* crowd = world.CreateEntity("Crowd");
    for (int i = 0; i < 10; ++i) {
        const Vec3 at(-90.0f + 20.0f * float(i), 40, 120);
        Entity* heli = world.Instantiate(Prefab{"EnemyHelicopter"}, at, Math::kIdentity, crowd);
        auto* ai = heli->GetComponent<game::HelicopterAi>();
        ai->target = Spot(world, crowd, "Approach" + std::to_string(i), at + Vec3(0, 0, -2));
        ai->reachedTarget = Spot(world, crowd, "Hover1_" + std::to_string(i), at + Vec3(5, 0, -20));
        ai->changeTarget = Spot(world, crowd, "Hover2_" + std::to_string(i), at + Vec3(-5, 3, -25));
        ai->smoothPosition = 4;  // bursts back to back
        world.Instantiate(Prefab{"EnemyTank"}, Vec3(-90.0f + 20.0f * float(i), 0, 60), Math::Euler(0, 180, 0), crowd);
    }
    for (int b = 0; b < 20; ++b) {
        Entity* loop = world.CreateEntity("Loop" + std::to_string(b), crowd);
        const Vec3 centre(-100.0f + 10.0f * float(b), 0, 40.0f + 5.0f * float(b % 4));
        Entity* boat = world.Instantiate(Prefab{"SpeedBoat"}, centre + Vec3(0, 0, 15), Math::kIdentity, crowd);
        auto* movement = boat->GetComponent<game::SpeedBoats>();
        for (int k = 0; k < 8; ++k) {
            const float a = 2 * Math::kPi * float(k) / 8;
            movement->wayPointList.emplace_back(
                Spot(world, loop, "WP" + std::to_string(k), centre + Vec3(15 * std::sin(a), 0, 15 * std::cos(a))));
        }
    }
    game::GameManager::sendAlert = true;
}

void VehicleCrowdFrame(benchmark::State& state) {
    Log::SetConsole(false);
    Types::ResetStatics();
    World world;
    if (state.range(0) == 1) {
        game::LevelSelection::selectedLevel = 0;
        if (!world.GetSystem<SceneManager>().LoadSceneNow("SeaTest")) {
            state.SkipWithError("SeaTest did not load");
            return;
        }
    }
    AddCrowd(world);
    const float dt = 1.0f / 60.0f;
    world.StepSeconds(2);  // everyone started and hovering

    bench::TimeFrames(state, [&] { world.Step(dt); });
}

}  // namespace

// 1200 frames: 20 s of game time, two helicopter cycles and at least one pause of every tank.
BENCHMARK(VehicleCrowdFrame)->Arg(0)->Iterations(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(VehicleCrowdFrame)->Arg(1)->Iterations(1200)->Unit(benchmark::kMicrosecond);
