// The window on whatever GL it gets (Mesa's software renderer under scripts/bench-window): a
// helicopter's view of 2,000 lit primitives, 200 particles and a full HUD canvas at 1280 × 800.
// Each iteration is one whole frame: World::Step, reading the scene, drawing, swapping.
// Counters: frames per second, median and 99th-percentile frame time, resident memory, and the
// render scale the last frame used. The argument is the render scale in hundredths; 0 lets the
// window pick it to hold 60 frames per second, as `--render-scale auto` does.
// BM_Level1Frame plays the heaviest level as `vexhold` runs it, driven by a fixed script.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "app/Session.h"
#include "app/desktop/DesktopApp.h"
#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace vx;

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

Entity* Ui(World& world, Entity* canvas, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    Entity* e = world.CreateEntity(name, canvas);
    auto* r = e->AddComponent<RectTransform>();
    r->SetAnchors(anchor, anchor);
    r->pivot = anchor;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return e;
}

void BuildScene(World& world) {
    Entity* camera = world.CreateEntity("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>()->farClipPlane = 600;
    camera->transform().SetPosition({0, 30, -40});
    camera->transform().SetEulerAngles({25, 0, 0});

    auto* air = world.CreateEntity("Air")->AddComponent<RenderSettings>();
    air->fog = true;
    air->fogStartDistance = 80;
    air->fogEndDistance = 450;
    Entity* sun = world.CreateEntity("Sun");
    sun->AddComponent<Light>();
    sun->transform().SetEulerAngles({50, 30, 0});
    for (int i = 0; i < 2; ++i) {
        Entity* lamp = world.CreateEntity("Fire");
        auto* l = lamp->AddComponent<Light>();
        l->type = LightType::Point;
        l->color = {1, 0.6f, 0.2f, 1};
        l->range = 12;
        lamp->transform().SetPosition({i * 20.0f - 10, 2, 30});
    }

    Entity* ground = world.CreateEntity("Ground");
    ground->AddComponent<MeshRenderer>()->mesh = "plane";
    ground->GetComponent<MeshRenderer>()->material().color = {0.35f, 0.55f, 0.25f, 1};
    ground->transform().SetLocalScale({60, 1, 60});
    const char* meshes[] = {"cube", "sphere", "cylinder", "capsule"};
    for (int i = 0; i < 2000; ++i) {
        const uint32_t h = uint32_t(i) * 2654435761u;
        Entity* e = world.CreateEntity("Prop");
        auto* m = e->AddComponent<MeshRenderer>();
        m->mesh = meshes[i % 4];
        m->material().color = {0.3f + float(i % 3) * 0.3f, 0.5f, 0.4f, 1};
        e->transform().SetPosition({float(int(h % 400)) - 200, 0.5f + float(i % 7) * 0.5f, float(int((h / 400) % 400)) - 100});
        e->transform().SetEulerAngles({0, float(i % 360), 0});
        e->transform().SetLocalScale(Vec3(1.0f + float(i % 4)));
    }

    Entity* smoke = world.CreateEntity("Smoke");
    auto* p = smoke->AddComponent<ParticleEmitter>();
    p->rate = 50;
    p->lifetime = 4;  // 200 alive once it has run for 4 s
    p->speed = 2;
    p->maxParticles = 200;
    p->startColor = {0.6f, 0.6f, 0.6f, 0.8f};
    smoke->transform().SetPosition({0, 1, 25});
    smoke->transform().SetEulerAngles({-90, 0, 0});

    // A HUD: top bar, weapon icons with radial reload rings, counters, buttons.
    Entity* canvas = world.CreateEntity("Canvas");
    canvas->AddComponent<Canvas>();
    Ui(world, canvas, "Bar", {0, 1}, {0, 0}, {1280, 70})->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
    for (int i = 0; i < 24; ++i) {
        Entity* icon = Ui(world, canvas, "Icon", {0, 1}, {20.0f + float(i) * 52, -10}, {46, 46});
        auto* image = icon->AddComponent<Image>();
        image->color = {1, 1, 1, 0.9f};
        if (i % 3 == 0) image->fillMethod = FillMethod::Radial360, image->fillAmount = 0.65f;
    }
    for (int i = 0; i < 12; ++i) {
        Entity* label = Ui(world, canvas, "Label", {0, 0}, {20, 20.0f + float(i) * 44}, {420, 40});
        auto* text = label->AddComponent<Text>();
        text->text = "Ammo 29/30   Kills 4/12   02:17";
        text->fontSize = 26;
    }
    for (int i = 0; i < 4; ++i) {
        Entity* button = Ui(world, canvas, "Button", {1, 0}, {-20.0f - float(i) * 130, 20}, {120, 120});
        button->AddComponent<Image>()->color = {0.9f, 0.2f, 0.2f, 0.7f};
    }
    Ui(world, canvas, "Crosshair", {0.5f, 0.5f}, {0, 0}, {64, 64})->AddComponent<Image>()->color = {0, 1, 0, 0.8f};
}

// Times `frames` whole frames and writes the figures into the counters.
void TimeFrames(benchmark::State& state, desktop::DesktopApp& app) {
    std::vector<double> ms;
    ms.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        app.RunFrame(1.0f / 60);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2], p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["fps"] = 1000.0 / median;
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["rss_MB"] = ResidentMegabytes();
    const auto& stats = app.renderer().stats();
    state.counters["render_scale"] = app.renderer().renderScale();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = double(stats.triangles);
}

desktop::DesktopOptions WindowOptions(const benchmark::State& state) {
    desktop::DesktopOptions options;
    options.renderScale = float(state.range(0)) / 100.0f;
    options.window.width = 1280;
    options.window.height = 800;
    options.window.vsync = false;
    options.sound = false;
    options.fixedFps = 60;
    return options;
}

void BM_WindowFrame(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    desktop::DesktopApp app;
    std::string error;
    if (!app.Start(WindowOptions(state), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    app.Attach(world);
    BuildScene(world);
    for (int i = 0; i < 240; ++i) app.RunFrame(1.0f / 60);  // particles fill up, programs compile
    TimeFrames(state, app);
    state.SetLabel("2000 primitives, " + std::to_string(app.frame().world.billboards.size()) + " particles, HUD; " +
                   std::to_string(app.frame().ui.quads.size()) + " quads and " +
                   std::to_string(app.frame().ui.texts.size()) + " texts");
}
BENCHMARK(BM_WindowFrame)->ArgName("scale")->Arg(100)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(600);

// Level1 in the window: the helicopter's sweep over the base with its soldiers and vehicles;
// the script skips the briefing, fires a burst, zooms in, fires, and zooms out again, so both
// views are timed.
void BM_Level1Frame(benchmark::State& state) {
    Log::SetConsole(false);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vexhold-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream((folder / "run.script").string()) << "0.5 call GameManager:GameManager.ContinueGame\n"
                                                       "1 press HUD/ShootButton\n"
                                                       "2.5 release HUD/ShootButton\n"
                                                       "4 click HUD/ZoomButton\n"
                                                       "5 press HUD/ShootButton\n"
                                                       "6 release HUD/ShootButton\n"
                                                       "8 click HUD/ZoomButton\n";
    app::RunOptions run;
    run.scene = "Level1";
    run.dataDir = folder.string();
    run.seed = 7;
    run.script = (folder / "run.script").string();
    auto session = std::make_unique<app::Session>(run);
    desktop::DesktopApp app;
    std::string error;
    if (!session->Begin() || !app.Start(WindowOptions(state), error)) {
        state.SkipWithError(error.empty() ? "Level1 did not load" : error.c_str());
        return;
    }
    app.Attach(session->world());
    app.SetStep([&](float dt) { session->Frame(dt); });
    for (int i = 0; i < 60; ++i) app.RunFrame(1.0f / 60);  // programs compile, the level starts
    TimeFrames(state, app);
    state.SetLabel("Level1, " + std::to_string(app.frame().world.billboards.size()) + " particles, " +
                   std::to_string(app.frame().ui.quads.size()) + " quads");
    session->End();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_Level1Frame)->ArgName("scale")->Arg(100)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
