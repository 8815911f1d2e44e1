// What hits and deaths cost: one soldier's death (the kill report, the corpse copied from its
// template and posed bone by bone, the soldier switched off), and a frame of health bars that
// follow their soldiers through the health camera, in the open and among buildings that hide
// some of them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Reflection.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/GUITexture.h"
#include "engine/scene/SceneFiles.h"
#include "game/damage/DamageManager.h"
#include "game/damage/EnemyHealth.h"
#include "game/damage/Hit_Body.h"
#include "game/damage/Hit_Head.h"

namespace {

constexpr int kBones = 24;

// A chain of named bones below the root, as a template entry or as entities.
std::string BoneChain(int from) {
    if (from == kBones) return "[]";
    return "[{\"name\": \"Bone" + std::to_string(from) + "\", \"transform\": {\"position\": [0, 0.1, 0]}, \"children\": " +
           BoneChain(from + 1) + "}]";
}

vx::Entity* Soldier(vx::World& world, int i) {
    vx::Entity* root = world.CreateEntity("Soldier" + std::to_string(i));
    root->transform().SetPosition(vx::Vec3(i % 20 - 10, 0, 20 + i / 20));
    auto* damage = root->AddComponent<vx::game::DamageManager>();
    damage->deadbody = {vx::Prefab{"BenchCorpse"}};
    vx::Entity* bone = root;
    for (int b = 0; b < kBones; ++b) {
        bone = world.CreateEntity("Bone" + std::to_string(b), bone);
        bone->transform().SetLocalPosition(vx::Vec3(0, 0.1f, 0));
        bone->transform().SetLocalEulerAngles(vx::Vec3(b, 0, 0));
    }
    return root;
}

class CorpseData {
public:
    CorpseData() : installed_(vx::Paths::InstalledDataPath()) {
        dir_ = std::filesystem::temp_directory_path() / "vexhold-damage-bench";
        std::filesystem::create_directories(dir_ / "prefabs");
        std::ofstream(dir_ / "prefabs/BenchCorpse.json") << "{\"name\": \"BenchCorpse\", \"children\": " << BoneChain(0) << "}";
        vx::Paths::SetInstalledDataPath(dir_.string());
        vx::SceneFiles::ClearTemplateCache();
    }
    ~CorpseData() {
        vx::Paths::SetInstalledDataPath(installed_);
        vx::SceneFiles::ClearTemplateCache();
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
    std::string installed_;
};

void SoldierDeath(benchmark::State& state) {
    vx::Log::SetConsole(false);
    vx::Types::ResetStatics();
    CorpseData data;
    vx::World world;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vx::Entity* soldier = Soldier(world, i++);
        state.ResumeTiming();
        soldier->GetComponent<vx::game::DamageManager>()->Dead(0);
        state.PauseTiming();
        if (i % 64 == 0) world.StepSeconds(8.1);  // the corpses and soldiers go
        state.ResumeTiming();
    }
    state.counters["bones"] = kBones;
}

void HealthBarsFrame(benchmark::State& state) {
    vx::Log::SetConsole(false);
    vx::Types::ResetStatics();
    vx::World world;
    vx::Entity* camera = world.CreateEntity("HealthCam");
    camera->tag = "HealthCamera";
    camera->AddComponent<vx::Camera>();
    const int bars = static_cast<int>(state.range(0));
    for (int i = 0; i < bars; ++i) {
        vx::Entity* soldier = world.CreateEntity("Soldier" + std::to_string(i));
        soldier->transform().SetPosition(vx::Vec3(i % 20 - 10, 0, 20 + i / 20));
        vx::Entity* head = world.CreateEntity("Head", soldier);
        auto bar = world.NewDetachedEntity("Bar");
        bar->AddComponent<vx::GUITexture>()->pixelInset = vx::Rect{-32, 10, 64, 8};
        bar->AddComponent<vx::game::EnemyHealth>()->target = head;
        world.Attach(std::move(bar), soldier);
    }
    world.StepFrames(2);
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        camera->transform().SetEulerAngles(vx::Vec3(0, t, 0));
        world.Step(1.0f / 60);
    }
}

// The same bars over soldiers with head and body colliders, in a town of 200 buildings: a row of
// them stands between the camera and the soldiers on the left, the rest further off. Each bar
// casts its ray; `hidden` counts the bars the row hides.
void HealthBarsInTownFrame(benchmark::State& state) {
    vx::Log::SetConsole(false);
    vx::Types::ResetStatics();
    vx::World world;
    world.GetSystem<vx::PhysicsWorld>();
    vx::Entity* camera = world.CreateEntity("HealthCam");
    camera->tag = "HealthCamera";
    camera->AddComponent<vx::Camera>();
    camera->transform().SetPosition(vx::Vec3(0, 8, 0));
    for (int i = 0; i < 200; ++i) {
        vx::Entity* building = world.CreateEntity("Building" + std::to_string(i));
        const bool row = i < 5;  // across the view of the soldiers on the left
        building->transform().SetPosition(row ? vx::Vec3(i * 2 - 10, 4, 15)
                                              : vx::Vec3((i % 19) * 12 - 110, 5, (i / 19) * 12 - 140));
        building->AddComponent<vx::BoxCollider>()->size = row ? vx::Vec3(1.5f, 8, 1) : vx::Vec3(8, 10, 8);
    }
    const int bars = static_cast<int>(state.range(0));
    for (int i = 0; i < bars; ++i) {
        vx::Entity* soldier = world.CreateEntity("Soldier" + std::to_string(i));
        soldier->transform().SetPosition(vx::Vec3(i % 20 - 10, 0, 20 + i / 20));
        vx::Entity* body = world.CreateEntity("Body", soldier);
        body->transform().SetLocalPosition(vx::Vec3(0, 1, 0));
        body->AddComponent<vx::BoxCollider>()->size = vx::Vec3(0.5f, 1.2f, 0.3f);
        body->AddComponent<vx::game::Hit_Body>()->RootObject = soldier;
        vx::Entity* head = world.CreateEntity("Head", soldier);
        head->transform().SetLocalPosition(vx::Vec3(0, 1.75f, 0));
        head->AddComponent<vx::SphereCollider>()->radius = 0.15f;
        head->AddComponent<vx::game::Hit_Head>()->RootObject = soldier;
        auto bar = world.NewDetachedEntity("Bar");
        bar->AddComponent<vx::GUITexture>()->pixelInset = vx::Rect{-32, 10, 64, 8};
        bar->AddComponent<vx::game::EnemyHealth>()->target = head;
        world.Attach(std::move(bar), soldier);
    }
    world.StepFrames(2);
    int hidden = 0;
    for (vx::GUITexture* g : world.FindObjectsOfType<vx::GUITexture>()) hidden += !g->enabled;
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        camera->transform().SetEulerAngles(vx::Vec3(10, t, 0));
        world.Step(1.0f / 60);
    }
    state.counters["hidden"] = hidden;
}

}  // namespace

BENCHMARK(SoldierDeath)->Unit(benchmark::kMicrosecond);
BENCHMARK(HealthBarsFrame)->Arg(14)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(HealthBarsInTownFrame)->Arg(14)->Arg(200)->Unit(benchmark::kMicrosecond);
