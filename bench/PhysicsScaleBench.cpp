// How the physics world's frame cost grows with the world: static colliders, colliders moved
// every frame, a crowd with bullets, and the first frames after a load. Counters give the cost
// per item and the allocations per frame; a figure that grows faster than the count shows up
// in the per-item counters and in "x per x10" (this size's frame over the size ten times smaller).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include "AllocCounter.h"
#include "PhysicsScenes.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Frame times of earlier runs in this process, by benchmark family and size, for the ratios.
std::map<std::string, std::map<int64_t, double>>& Earlier() {
    static std::map<std::string, std::map<int64_t, double>> times;
    return times;
}

// Records this run's frame time; sets "x per x10" when the size ten times smaller ran before.
void RecordScale(benchmark::State& state, const std::string& family, int64_t size, double frameSeconds) {
    auto& times = Earlier()[family];
    times[size] = frameSeconds;
    if (auto it = times.find(size / 10); size % 10 == 0 && it != times.end() && it->second > 0)
        state.counters["x per x10"] = frameSeconds / it->second;
}

void StepFrame(vx::World& world) { world.Step(1 / 60.f); }

// The crowd's timed frame, out of line so that a profiler can count it alone
// (valgrind --tool=callgrind --toggle-collect='*CrowdFrame*').
[[gnu::noinline]] void CrowdFrame(vx::World& world) { world.Step(1 / 60.f); }

// Steps frames until the state says stop; returns seconds per frame and sets allocs/frame.
template <class BeforeFrame>
double RunFrames(benchmark::State& state, vx::World& world, BeforeFrame&& before, void (*frame)(vx::World&) = StepFrame) {
    const bench::AllocationScope allocations;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        before();
        frame(world);
    }
    const double perFrame = Seconds(Clock::now() - start) / static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
    return perFrame;
}

vx::Entity* AddCapsule(vx::World& world, const vx::Vec3& at, bool body) {
    vx::Entity* e = world.CreateEntity("Mover");
    e->transform().SetPosition(at);
    e->AddComponent<vx::CapsuleCollider>();
    if (body) e->AddComponent<vx::RigidBody>()->isKinematic = true;
    return e;
}

// 10,000 static colliders and `moved` capsules moved by code before every frame: kinematic
// bodies, or colliders with no body. One physics step a frame.
void StaticAndMoved(benchmark::State& state, bool bodies, const std::string& family) {
    vx::Log::SetConsole(false);
    vx::Random::Seed(7);
    vx::World world;
    world.time().fixedDeltaTime = 1 / 60.f;
    bench::AddStaticColliders(world, 10000);
    const auto moved = static_cast<int>(state.range(0));
    const float side = bench::SquareSide(10000);
    std::vector<vx::Entity*> movers;
    std::vector<vx::Vec3> homes;
    for (int i = 0; i < moved; ++i) {
        homes.emplace_back(vx::Random::Range(0.0f, side), 1, vx::Random::Range(0.0f, side));
        movers.push_back(AddCapsule(world, homes.back(), bodies));
    }
    world.SceneAttached();
    for (int i = 0; i < 3; ++i) world.Step(1 / 60.f);
    float t = 0;
    const double perFrame = RunFrames(state, world, [&] {
        t += 1 / 60.f;
        for (size_t i = 0; i < movers.size(); ++i)
            movers[i]->transform().SetPosition(homes[i] + vx::Vec3(std::sin(t + i), 0, std::cos(t + i)) * 2.0f);
    });
    auto& times = Earlier()[family];
    times[moved] = perFrame;
    if (moved > 0 && times.count(0)) state.counters["us/moved"] = (perFrame - times[0]) / moved * 1e6;
}

// A soldier walking from post to post at walking pace.
class Walker : public vx::Behaviour {
    VX_COMPONENT(Walker, vx::Behaviour)
public:
    const std::vector<vx::Vec3>* posts = nullptr;
    size_t target = 0;

    void OnFrame() override {
        const vx::Vec3 here = transform().position();
        const vx::Vec3 to = (*posts)[target] + vx::Vec3(0, 1, 0) - here;
        const float step = 1.5f * world().time().deltaTime;
        const float left = glm::length(to);
        if (left <= step) {
            target = (target * 7 + 3) % posts->size();
            return;
        }
        transform().SetPosition(here + to * (step / left));
    }
};

// A bullet flying level across the crowd, casting a 20-unit all-hits ray every frame and every
// physics step; it starts again from the other side when it leaves the square.
class Shot : public vx::Behaviour {
    VX_COMPONENT(Shot, vx::Behaviour)
public:
    float side = 100;
    vx::Vec3 direction{1, 0, 0};
    size_t hits = 0;
    std::vector<vx::RaycastHit> found;

    void OnFrame() override {
        Cast();
        vx::Vec3 p = transform().position() + direction * (600.0f * world().time().deltaTime);
        if (p.x > side) p.x -= side;
        if (p.z > side) p.z -= side;
        transform().SetPosition(p);
    }
    void OnPhysicsStep() override { Cast(); }

private:
    void Cast() {
        hits += world().GetSystem<vx::PhysicsWorld>().RaycastAll(transform().position(), direction, 20,
                                                                 vx::Layers::kDefaultRaycast, found);
    }
};

}  // namespace

VX_DESCRIBE(Walker) {}
VX_DESCRIBE(Shot) {}

// 10,000 static colliders with 0 to 10,000 kinematic capsules moved every frame.
static void BM_Frame10kStaticPlusMovedBodies(benchmark::State& state) {
    StaticAndMoved(state, true, "bodies");
}
BENCHMARK(BM_Frame10kStaticPlusMovedBodies)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same with capsules that have no body (moved by code).
static void BM_Frame10kStaticPlusMovedColliders(benchmark::State& state) {
    StaticAndMoved(state, false, "colliders");
}
BENCHMARK(BM_Frame10kStaticPlusMovedColliders)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A crowd of kinematic capsules walking between posts (one post for ten capsules) with 50
// bullets flying through, at 60 frames a second of game time and the default physics rate.
static void BM_CrowdWithBullets(benchmark::State& state) {
    vx::Log::SetConsole(false);
    vx::Random::Seed(7);
    vx::World world;
    const auto count = static_cast<int>(state.range(0));
    const float side = std::sqrt(static_cast<float>(count)) * 4.0f;
    std::vector<vx::Vec3> posts;
    for (int i = 0; i < std::max(10, count / 10); ++i) {
        posts.emplace_back(vx::Random::Range(0.0f, side), 0, vx::Random::Range(0.0f, side));
        vx::Entity* post = world.CreateEntity("Post");
        post->transform().SetPosition(posts.back() + vx::Vec3(0, 1.5f, 0));
        post->AddComponent<vx::BoxCollider>()->size = vx::Vec3(0.3f, 3, 0.3f);
    }
    for (int i = 0; i < count; ++i) {
        vx::Entity* e = AddCapsule(world, vx::Vec3(vx::Random::Range(0.0f, side), 1, vx::Random::Range(0.0f, side)), true);
        auto* walker = e->AddComponent<Walker>();
        walker->posts = &posts;
        walker->target = static_cast<size_t>(i) % posts.size();
    }
    std::vector<Shot*> shots;
    for (int i = 0; i < 50; ++i) {
        vx::Entity* e = world.CreateEntity("Bullet");
        e->transform().SetPosition(vx::Vec3(vx::Random::Range(0.0f, side), 1.2f, vx::Random::Range(0.0f, side)));
        auto* shot = e->AddComponent<Shot>();
        shot->side = side;
        shot->direction = i % 2 ? vx::Vec3(1, 0, 0) : vx::Vec3(0, 0, 1);
        shot->found.reserve(64);
        shots.push_back(shot);
    }
    world.SceneAttached();
    for (int i = 0; i < 3; ++i) world.Step(1 / 60.f);
    size_t before = 0;
    for (const Shot* s : shots) before += s->hits;
    const double perFrame = RunFrames(state, world, [] {}, CrowdFrame);
    size_t after = 0;
    for (const Shot* s : shots) after += s->hits;
    state.counters["hits/frame"] = static_cast<double>(after - before) / static_cast<double>(state.iterations());
    state.counters["ns/capsule"] = perFrame / count * 1e9;
    RecordScale(state, "crowd", count, perFrame);
}
// A fixed number of frames: the walkers gather at their posts as the run goes on, so runs of
// different lengths would measure different crowds.
BENCHMARK(BM_CrowdWithBullets)->Arg(200)->Arg(2000)->Arg(20000)->Iterations(600)->Unit(benchmark::kMicrosecond);

// A steady frame (one physics step) with static colliders only: what each costs when nothing moves.
static void BM_FrameStaticColliders(benchmark::State& state) {
    vx::Log::SetConsole(false);
    vx::Random::Seed(7);
    vx::World world;
    world.time().fixedDeltaTime = 1 / 60.f;
    const auto count = static_cast<int>(state.range(0));
    bench::AddStaticColliders(world, count);
    world.SceneAttached();
    for (int i = 0; i < 3; ++i) world.Step(1 / 60.f);
    const double perFrame = RunFrames(state, world, [] {});
    state.counters["ns/collider"] = perFrame / count * 1e9;
    RecordScale(state, "static", count, perFrame);
}
BENCHMARK(BM_FrameStaticColliders)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A scene of static colliders made and handed over as a load does, then its first frames (one
// physics step each). The figure is the first frame; the counters give the load itself, the
// second frame and a steady one (the tenth).
static void BM_FirstFrameAfterLoad(benchmark::State& state) {
    vx::Log::SetConsole(false);
    const auto count = static_cast<int>(state.range(0));
    double load = 0, first = 0, second = 0, steady = 0;
    for (auto _ : state) {
        vx::Random::Seed(7);
        auto world = std::make_unique<vx::World>();
        world->time().fixedDeltaTime = 1 / 60.f;
        bench::AddStaticColliders(*world, count);
        Clock::time_point t0 = Clock::now();
        world->SceneAttached();
        Clock::time_point t1 = Clock::now();
        world->Step(1 / 60.f);
        Clock::time_point t2 = Clock::now();
        world->Step(1 / 60.f);
        Clock::time_point t3 = Clock::now();
        for (int i = 0; i < 7; ++i) world->Step(1 / 60.f);
        Clock::time_point t4 = Clock::now();
        world->Step(1 / 60.f);
        Clock::time_point t5 = Clock::now();
        state.SetIterationTime(Seconds(t2 - t1));
        load += Seconds(t1 - t0);
        first += Seconds(t2 - t1);
        second += Seconds(t3 - t2);
        steady += Seconds(t5 - t4);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["load ms"] = load / n * 1e3;
    state.counters["2nd ms"] = second / n * 1e3;
    state.counters["steady ms"] = steady / n * 1e3;
    state.counters["1st/steady"] = first / steady;
}
BENCHMARK(BM_FirstFrameAfterLoad)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
