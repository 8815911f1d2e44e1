#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayTree.h"
#include "engine/physics/RigidBody.h"

#include "PhysicsScenes.h"

using bench::AddStaticColliders;
using bench::Ray;
using bench::RandomRays;

// A frame of a busy level: 10,000 static colliders, the frame's physics step, 1,000 all-hits rays of 20 units.
static void BM_Frame10kStaticColliders1kRays(benchmark::State& state) {
    vx::Log::SetConsole(false);
    vx::Random::Seed(7);
    vx::World world;
    AddStaticColliders(world, 10000);
    const std::vector<Ray> rays = RandomRays(1000, 10000);
    vx::PhysicsWorld& physics = world.GetSystem<vx::PhysicsWorld>();
    std::vector<vx::RaycastHit> hits;
    world.Step(1 / 60.f);
    size_t found = 0;
    for (auto _ : state) {
        world.Step(1 / 60.f);
        for (const Ray& r : rays) found += physics.RaycastAll(r.origin, r.direction, 20, vx::Layers::kDefaultRaycast, hits);
    }
    state.counters["hits/frame"] = static_cast<double>(found) / state.iterations();
}
BENCHMARK(BM_Frame10kStaticColliders1kRays)->Unit(benchmark::kMicrosecond);

// The same frame with 100 soldiers walking: kinematic bodies moved by code before every frame,
// so the rays also meet colliders that moved since the last one.
static void BM_Frame10kStaticColliders100Movers1kRays(benchmark::State& state) {
    vx::Log::SetConsole(false);
    vx::Random::Seed(7);
    vx::World world;
    AddStaticColliders(world, 10000);
    const std::vector<Ray> rays = RandomRays(1000, 10000);
    std::vector<vx::Entity*> soldiers;
    std::vector<vx::Vec3> posts;
    for (int i = 0; i < 100; ++i) {
        vx::Entity* e = world.CreateEntity("Soldier");
        posts.push_back(vx::Vec3(vx::Random::Range(0.0f, 400.0f), 1, vx::Random::Range(0.0f, 400.0f)));
        e->transform().SetPosition(posts.back());
        e->AddComponent<vx::CapsuleCollider>();
        e->AddComponent<vx::RigidBody>()->isKinematic = true;
        soldiers.push_back(e);
    }
    vx::PhysicsWorld& physics = world.GetSystem<vx::PhysicsWorld>();
    std::vector<vx::RaycastHit> hits;
    world.Step(1 / 60.f);
    size_t found = 0;
    float t = 0;
    for (auto _ : state) {
        t += 1 / 60.f;
        for (size_t i = 0; i < soldiers.size(); ++i)
            soldiers[i]->transform().SetPosition(posts[i] + vx::Vec3(std::sin(t + i), 0, std::cos(t + i)) * 2.0f);
        world.Step(1 / 60.f);
        for (const Ray& r : rays) found += physics.RaycastAll(r.origin, r.direction, 20, vx::Layers::kDefaultRaycast, hits);
    }
    state.counters["hits/frame"] = static_cast<double>(found) / state.iterations();
}
BENCHMARK(BM_Frame10kStaticColliders100Movers1kRays)->Unit(benchmark::kMicrosecond);

// The frame alone, with its physics step: what 10,000 idle static colliders cost.
static void BM_Frame10kStaticCollidersNoRays(benchmark::State& state) {
    vx::Log::SetConsole(false);
    vx::Random::Seed(7);
    vx::World world;
    AddStaticColliders(world, 10000);
    world.time().fixedDeltaTime = 1 / 60.f;  // one physics step in every frame
    world.Step(1 / 60.f);
    for (auto _ : state) world.Step(1 / 60.f);
}
BENCHMARK(BM_Frame10kStaticCollidersNoRays)->Unit(benchmark::kMicrosecond);

// 200 dynamic boxes and balls dropped onto a ground, piling up; one iteration is one physics
// step. They are lifted again every 100 steps so that the figure is for moving bodies.
static void BM_PhysicsStep200FallingBodies(benchmark::State& state) {
    vx::Log::SetConsole(false);
    vx::Random::Seed(7);
    vx::World world;
    world.time().fixedDeltaTime = 0.02f;
    vx::Entity* ground = world.CreateEntity("Ground");
    ground->transform().SetPosition(vx::Vec3(0, -0.5f, 0));
    ground->AddComponent<vx::BoxCollider>()->size = vx::Vec3(100, 1, 100);
    std::vector<vx::Entity*> bodies;
    std::vector<vx::Vec3> starts;
    for (int i = 0; i < 200; ++i) {
        vx::Entity* e = world.CreateEntity("B");
        const vx::Vec3 start((i % 10) * 1.1f - 5, 2 + (i / 50) * 1.5f, ((i / 10) % 5) * 1.1f - 2.5f);
        e->transform().SetPosition(start + vx::Vec3(vx::Random::Range(-0.2f, 0.2f), 0, 0));
        if (i % 2) e->AddComponent<vx::BoxCollider>();
        else e->AddComponent<vx::SphereCollider>();
        e->AddComponent<vx::RigidBody>();
        bodies.push_back(e);
        starts.push_back(e->transform().position());
    }
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 100 == 0) {
            state.PauseTiming();
            for (size_t i = 0; i < bodies.size(); ++i) {
                bodies[i]->transform().SetPosition(starts[i]);
                bodies[i]->GetComponent<vx::RigidBody>()->SetVelocity(vx::Vec3(0));
            }
            state.ResumeTiming();
        }
        world.Step(0.02f);
    }
}
BENCHMARK(BM_PhysicsStep200FallingBodies)->Unit(benchmark::kMicrosecond);

// One all-hits ray of 20 units, through the broad phase or against every collider in turn.
static void RayAll(benchmark::State& state, bool bruteForce) {
    vx::Log::SetConsole(false);
    vx::Random::Seed(7);
    vx::World world;
    const int count = static_cast<int>(state.range(0));
    AddStaticColliders(world, count);
    const std::vector<Ray> rays = RandomRays(1000, count);
    vx::PhysicsWorld& physics = world.GetSystem<vx::PhysicsWorld>();
    physics.SyncTransforms();
    std::vector<vx::RaycastHit> hits;
    size_t i = 0, found = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ % rays.size()];
        found += bruteForce ? physics.RaycastAllBruteForce(r.origin, r.direction, 20, vx::Layers::kDefaultRaycast, hits)
                            : physics.RaycastAll(r.origin, r.direction, 20, vx::Layers::kDefaultRaycast, hits);
    }
    state.counters["hits/ray"] = static_cast<double>(found) / state.iterations();
}
static void BM_RayAllBroadPhase(benchmark::State& state) { RayAll(state, false); }
static void BM_RayAllBruteForce(benchmark::State& state) { RayAll(state, true); }
BENCHMARK(BM_RayAllBroadPhase)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayAllBruteForce)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Building the ray tree over the bounds of `count` colliders spread as above: what a scene load
// (or a rebuild after many colliders moved) pays once.
static void BM_RayTreeBuild(benchmark::State& state) {
    vx::Random::Seed(7);
    const int count = static_cast<int>(state.range(0));
    const float extent = std::ceil(std::sqrt(static_cast<float>(count))) * 4.0f;
    std::vector<vx::physics::Bounds> boxes;
    for (int i = 0; i < count; ++i) {
        const vx::Vec3 c(vx::Random::Range(0.0f, extent), vx::Random::Range(0.0f, 3.0f), vx::Random::Range(0.0f, extent));
        boxes.push_back({c - vx::Vec3(1), c + vx::Vec3(1)});
    }
    vx::physics::RayTree tree;
    for (auto _ : state) {
        tree.Build(boxes);
        benchmark::DoNotOptimize(tree.NodeCount());
    }
}
BENCHMARK(BM_RayTreeBuild)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
