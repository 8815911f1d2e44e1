/*
 * Times the engine's frame, tween, animator and UI work on synthetic worlds. Every benchmark
 * builds its own World with MakeTweens or MakeButtonGrid, runs one frame, tween step or layout as
 * a warm-up outside the timed loop, and then repeats the measured call. Some time a whole
 * World::Step and others a single system call, so a slower frame can be traced to the system
 * behind it. No state passes between benchmarks except the console logging, which each one
 * switches off first.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace vx;

// 1,000 tweens that never finish (ping-pong moves, rotations and scales on 1,000 entities).
void MakeTweens(World& world) {
    for (int i = 0; i < 1000; ++i) {
        Entity* e = world.CreateEntity("t");
        const float f = static_cast<float>(i);
        // The remainder mixes the kinds almost evenly: 334 moves, 333 rotations and 333 scales.
        switch (i % 3) {
            case 0: Tween::MoveTo(e, Vec3(f, 10, 0), {.time = 2, .ease = Ease::OutExpo, .loop = LoopType::PingPong}); break;
            case 1: Tween::RotateTo(e, Vec3(0, 90, 0), {.time = 3, .ease = Ease::InOutSine, .loop = LoopType::PingPong}); break;
            default: Tween::ScaleTo(e, Vec3(2), {.time = 1, .ease = Ease::OutElastic, .loop = LoopType::Loop}); break;
        }
    }
}

void BM_FrameWith1000Tweens(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    MakeTweens(world);
    // One frame runs untimed, so work done only on the first frame stays out of the figures.
    world.Step(1 / 60.f);
    for (auto _ : state) world.Step(1 / 60.f);
    state.SetLabel("whole frame, 1000 running tweens");
}
BENCHMARK(BM_FrameWith1000Tweens)->Unit(benchmark::kMicrosecond);

// The animation step's two users together: 1,000 tweens and 500 animators posing three channels.
void BM_FrameWith1000TweensAnd500Animators(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    std::vector<std::string> errors;
    auto& anims = world.GetSystem<AnimationSystem>();
    // Three names must agree for the animators to pose anything: the controller is registered as
    // "Idle", its only state plays the clip "Sway", and that clip is added under the same name
    // just below.
    anims.AddController("Idle", AnimatorController::FromJson(Json::parse(R"({
        "defaultState": "Idle", "states": [{"name": "Idle", "length": 1, "loop": true, "clip": "Sway"}]})"),
                                                           "Idle", "bench", errors));
    anims.AddClip("Sway", AnimationClip::FromJson(Json::parse(R"({"length": 1, "wrapMode": "loop", "channels": [
        {"path": "Body", "property": "localPosition", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 0.5, "value": [0, 1, 0]}, {"t": 1, "value": [0, 0, 0]}]},
        {"path": "Body", "property": "localEulerAngles", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [0, 90, 0]}]},
        {"path": "Body", "property": "localScale", "keys": [{"t": 0, "value": [1, 1, 1]}, {"t": 1, "value": [1, 2, 1]}]}]})"),
                                                  "Sway", "bench", errors));
    for (int i = 0; i < 500; ++i) {
        Entity* root = world.CreateEntity("Figure");
        // The child has to be called "Body", the path that all three channels of the clip name.
        world.CreateEntity("Body", root);
        auto* a = root->AddComponent<Animator>();
        a->controller = "Idle";
        a->applyPose = true;
    }
    MakeTweens(world);
    world.Step(1 / 60.f);
    for (auto _ : state) world.Step(1 / 60.f);
    // A problem found while reading the controller or clip replaces the label, so a figure
    // measured with broken data can be told from a good one.
    state.SetLabel(errors.empty() ? "whole frame, 1000 tweens + 500 posing animators" : errors.front());
}
BENCHMARK(BM_FrameWith1000TweensAnd500Animators)->Unit(benchmark::kMicrosecond);

void BM_TweenAnimateStep(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    MakeTweens(world);
    world.Step(1 / 60.f);
    TweenSystem& tweens = world.GetSystem<TweenSystem>();
    // Calls the system directly, leaving the rest of the frame out of the time;
    // BM_FrameWith1000Tweens has the same tweens with the whole frame around them.
    for (auto _ : state) tweens.Animate(world, 1 / 60.f);
    state.SetLabel("animation step only, 1000 tweens");
}
BENCHMARK(BM_TweenAnimateStep)->Unit(benchmark::kMicrosecond);

// A canvas of 500 buttons: 25 × 20 cells of 50 × 40 canvas units over a 1280 × 800 screen, each
// with a label child image (so the tree holds 1,000 elements below the canvas).
World* MakeButtonGrid(World& world) {
    Entity* canvas = world.CreateEntity("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 500; ++i) {
        Entity* e = world.CreateEntity("b", canvas);
        auto* r = e->AddComponent<RectTransform>();
        // With anchors and pivot all at zero, anchoredPosition is the offset between the same
        // corner of canvas and button.
        r->anchorMin = r->anchorMax = r->pivot = Vec2(0);
        // Integer division gives the row and the remainder the column: i = 26 is column 1, row 1,
        // at (51.2, 40), and the last, i = 499, is at (1228.8, 760). The 50 × 38 size leaves
        // narrow gaps between neighbours.
        r->anchoredPosition = {static_cast<float>(i % 25) * 51.2f, static_cast<float>(i / 25) * 40.0f};
        r->sizeDelta = {50, 38};
        e->AddComponent<Image>();
        e->AddComponent<Button>();
        Entity* icon = world.CreateEntity("icon", e);
        auto* ir = icon->AddComponent<RectTransform>();
        ir->Stretch();
        // The icon is stretched over its whole button, so it must not be a raycast target or it
        // would compete with the button for the press.
        icon->AddComponent<Image>()->raycastTarget = false;
    }
    return &world;
}

void BM_HitTest500Controls(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    MakeButtonGrid(world);
    UiSystem& ui = world.GetSystem<UiSystem>();
    // The hit tests below work on this layout; nothing in the timed loop makes another.
    ui.Layout();
    std::vector<Vec2> points;
    // Points are worked out beforehand so that only the hit test is timed. The steps 97 and 61
    // scatter them over the screen: i = 14 gives (1358 % 1280, 854 % 800) = (78, 54).
    for (int i = 0; i < 256; ++i) points.push_back({static_cast<float>((i * 97) % 1280), static_cast<float>((i * 61) % 800)});
    size_t n = 0;
    for (auto _ : state) {
        // The mask works as a remainder because there are 256 points, a power of two: call 256
        // starts again at point 0. DoNotOptimize keeps the compiler from dropping a call whose
        // result is unused.
        benchmark::DoNotOptimize(ui.HitTest(points[n++ & 255]));
    }
    state.SetLabel("one press, layout of this frame already made");
}
BENCHMARK(BM_HitTest500Controls)->Unit(benchmark::kMicrosecond);

void BM_Layout500Controls(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    MakeButtonGrid(world);
    UiSystem& ui = world.GetSystem<UiSystem>();
    ui.Layout();
    for (auto _ : state) ui.Layout();
    state.SetLabel("layout of 1000 elements (once per frame)");
}
BENCHMARK(BM_Layout500Controls)->Unit(benchmark::kMicrosecond);

void BM_FramePressing500Controls(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    MakeButtonGrid(world);
    Input& input = world.GetSystem<Input>();
    world.Step(1 / 60.f);
    int i = 0;
    for (auto _ : state) {
        // A finger goes down on one frame and up on the next: every frame has a press or release.
        const float x = static_cast<float>((i * 97) % 1280), y = static_cast<float>((i * 61) % 800);
        // Touch id 1 is used for both halves, so the release ends the press of the frame before.
        // Frame 2, for example, presses at (194, 122) and frame 3 lets go.
        if (i % 2 == 0) input.TouchDown(1, x, y);
        else input.TouchUp(1);
        ++i;
        world.Step(1 / 60.f);
    }
    state.SetLabel("whole frame with layout and one press or release");
}
BENCHMARK(BM_FramePressing500Controls)->Unit(benchmark::kMicrosecond);

}  // namespace
