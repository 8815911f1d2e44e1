// The cost of a ray alone, through a crowd that stands still: nothing moved between the rays,
// so the figure is the walk of the ray trees and the exact tests of what they yield (bodies'
// capsules, posts), not the bringing up to date of what moved.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

struct Ray {
    vx::Vec3 origin, direction;
};

// `count` kinematic capsules on bodies and a post for every ten, over a square 4 units a
// capsule; 1,000 level rays at chest height, half along x and half along z, as bullets fly.
struct StillCrowd {
    vx::World world;
    std::vector<Ray> rays;

    explicit StillCrowd(int count) {
        vx::Log::SetConsole(false);
        vx::Random::Seed(11);
        const float side = std::sqrt(static_cast<float>(count)) * 4.0f;
        for (int i = 0; i < std::max(10, count / 10); ++i) {
            vx::Entity* post = world.CreateEntity("Post");
            post->transform().SetPosition(vx::Vec3(vx::Random::Range(0.0f, side), 1.5f, vx::Random::Range(0.0f, side)));
            post->AddComponent<vx::BoxCollider>()->size = vx::Vec3(0.3f, 3, 0.3f);
        }
        for (int i = 0; i < count; ++i) {
            vx::Entity* e = world.CreateEntity("Soldier");
            e->transform().SetPosition(vx::Vec3(vx::Random::Range(0.0f, side), 1, vx::Random::Range(0.0f, side)));
            e->AddComponent<vx::CapsuleCollider>();
            e->AddComponent<vx::RigidBody>()->isKinematic = true;
        }
        for (int i = 0; i < 1000; ++i) {
            const vx::Vec3 at(vx::Random::Range(0.0f, side), 1.2f, vx::Random::Range(0.0f, side));
            rays.push_back({at, i % 2 ? vx::Vec3(1, 0, 0) : vx::Vec3(0, 0, 1)});
        }
        world.SceneAttached();
        for (int i = 0; i < 3; ++i) world.Step(1 / 60.f);
    }
};

// Every hit of 20-unit rays, as the crowd benchmark's bullets ask.
void BM_RaysThroughStillCrowdAll(benchmark::State& state) {
    StillCrowd crowd(static_cast<int>(state.range(0)));
    auto& physics = crowd.world.GetSystem<vx::PhysicsWorld>();
    std::vector<vx::RaycastHit> hits;
    hits.reserve(64);
    size_t found = 0;
    for (auto _ : state) {
        for (const Ray& r : crowd.rays) found += physics.RaycastAll(r.origin, r.direction, 20, vx::Layers::kDefaultRaycast, hits);
        benchmark::DoNotOptimize(found);
    }
    const double rays = static_cast<double>(state.iterations()) * static_cast<double>(crowd.rays.size());
    state.counters["hits/ray"] = static_cast<double>(found) / rays;
    state.counters["time/ray"] = benchmark::Counter(rays, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RaysThroughStillCrowdAll)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The nearest hit of the same rays, 60 units long.
void BM_RaysThroughStillCrowdNearest(benchmark::State& state) {
    StillCrowd crowd(static_cast<int>(state.range(0)));
    auto& physics = crowd.world.GetSystem<vx::PhysicsWorld>();
    size_t found = 0;
    for (auto _ : state) {
        for (const Ray& r : crowd.rays) found += physics.Raycast(r.origin, r.direction, 60, vx::Layers::kDefaultRaycast).has_value();
        benchmark::DoNotOptimize(found);
    }
    const double rays = static_cast<double>(state.iterations()) * static_cast<double>(crowd.rays.size());
    state.counters["hits/ray"] = static_cast<double>(found) / rays;
    state.counters["time/ray"] = benchmark::Counter(rays, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RaysThroughStillCrowdNearest)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
