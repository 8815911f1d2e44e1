/*
 * Measures one step of the animation system for state-machine animators, with and without posing,
 * for twelve-bone figures and for cross-fading clips. Each benchmark builds a fresh world,
 * registers controllers and clips under names, creates entities whose names match the clips'
 * channel paths, and then times Animate at a fixed step. Components refer to the shared data by
 * name. The inputs follow from the frame number and the index, so runs repeat the same work.
 */
#include <benchmark/benchmark.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"

namespace {

constexpr int kCount = 500;
constexpr float kDt = 1 / 60.f;

// Idle is the hub: Shoot returns at its exit time, Reload lasts while animCount is 2, and Run
// starts above speed 1 and ends below it. Nothing here sets dead, so no animator takes the
// transition to Die.
const char* kController = R"({
  "parameters": [{"name": "shoot", "type": "trigger"}, {"name": "animCount", "type": "int"},
                 {"name": "speed", "type": "float"}, {"name": "dead", "type": "bool"}],
  "defaultState": "Idle",
  "states": [{"name": "Idle", "length": 1, "loop": true, "clip": "Pose"}, {"name": "Shoot", "length": 0.5, "clip": "Pose"},
             {"name": "Reload", "length": 2, "clip": "Pose"}, {"name": "Run", "length": 1, "loop": true, "clip": "Pose"},
             {"name": "Die", "length": 1}],
  "transitions": [
    {"from": "Idle", "to": "Shoot", "conditions": [{"parameter": "shoot"}]},
    {"from": "Shoot", "to": "Idle", "exitTime": 1},
    {"from": "Idle", "to": "Reload", "conditions": [{"parameter": "animCount", "mode": "equals", "value": 2}]},
    {"from": "Reload", "to": "Idle", "conditions": [{"parameter": "animCount", "mode": "notEqual", "value": 2}]},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "speed", "mode": "greater", "value": 1}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "speed", "mode": "less", "value": 1}]},
    {"from": "*", "to": "Die", "conditions": [{"parameter": "dead", "mode": "true"}]}
  ]})";

// The paths are relative to the animated entity and match the Body and Arm children that Figure
// creates; renaming either side alone would leave channels without a target.
const char* kClip = R"({"length": 1, "wrapMode": "loop", "channels": [
  {"path": "Body", "property": "localPosition", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 0.5, "value": [0, 1, 0]}, {"t": 1, "value": [0, 0, 0]}]},
  {"path": "Body/Arm", "property": "localEulerAngles", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [0, 90, 0]}]},
  {"path": "Body/Arm", "property": "localScale", "keys": [{"t": 0, "value": [1, 1, 1]}, {"t": 1, "value": [1, 2, 1]}]}]})";

// Registers the shared controller and clip in this world. The names "Soldier" and "Pose" are what
// the components and the controller's states refer to.
void AddData(vx::World& world) {
    std::vector<std::string> errors;
    auto& system = world.GetSystem<vx::AnimationSystem>();
    system.AddController("Soldier", vx::AnimatorController::FromJson(vx::Json::parse(kController), "Soldier", "bench", errors));
    system.AddClip("Pose", vx::AnimationClip::FromJson(vx::Json::parse(kClip), "Pose", "bench", errors));
}

// Returns the root, which takes the animating component; Arm hangs below Body to give the path
// "Body/Arm".
vx::Entity* Figure(vx::World& world, int i) {
    vx::Entity* root = world.CreateEntity("Soldier" + std::to_string(i));
    vx::Entity* body = world.CreateEntity("Body", root);
    world.CreateEntity("Arm", body);
    return root;
}

// The game's own use: each frame some soldiers get an int or a trigger, states come and go.
void Drive(std::vector<vx::Animator*>& animators, long frame) {
    for (size_t i = 0; i < animators.size(); ++i) {
        // Adding the index staggers the triggers: of 500 animators, 16 or 17 get one in any frame,
        // instead of all of them every thirtieth frame.
        if ((frame + static_cast<long>(i)) % 30 == 0) animators[i]->SetTrigger("shoot");
        // Each animator gets a new value every 120 frames, running through 0, 1 and 2. Animator 0
        // gets 0 at frame 0, 1 at frame 120 and 2 at frame 240, which allows Reload; the 0 at
        // frame 360 ends it.
        if ((frame + static_cast<long>(i)) % 120 == 0) animators[i]->SetInteger("animCount", (frame / 120) % 3);
        // The two values lie on either side of the controller's threshold of 1, so each animator
        // is asked to run for 100 frames and to stop for the next 100.
        animators[i]->SetFloat("speed", ((frame + static_cast<long>(i)) % 200) < 100 ? 0.5f : 1.5f);
    }
}

// Shared body of the two animator benchmarks; pose alone decides whether the clip's channels are
// written to the bones, so the difference between their times is the cost of posing.
void RunAnimators(benchmark::State& state, bool pose) {
    vx::Log::SetConsole(false);
    vx::World world;
    AddData(world);
    std::vector<vx::Animator*> animators;
    for (int i = 0; i < kCount; ++i) {
        auto* a = Figure(world, i)->AddComponent<vx::Animator>();
        a->controller = "Soldier";
        a->applyPose = pose;
        animators.push_back(a);
    }
    auto& system = world.GetSystem<vx::AnimationSystem>();
    long frame = 0;
    // Ten untimed steps keep first-use work, such as entering the default state, out of the
    // figures.
    for (int i = 0; i < 10; ++i) system.Animate(world, kDt);
    for (auto _ : state) {
        Drive(animators, frame++);
        system.Animate(world, kDt);
    }
    state.SetLabel(std::to_string(kCount) + (pose ? " animators posing 3 channels" : " animators, state machine only"));
}

// The animation step of one frame with 500 animators.
void BM_Animators(benchmark::State& state) { RunAnimators(state, false); }
BENCHMARK(BM_Animators)->Unit(benchmark::kMicrosecond);

void BM_AnimatorsPosing(benchmark::State& state) { RunAnimators(state, true); }
BENCHMARK(BM_AnimatorsPosing)->Unit(benchmark::kMicrosecond);

// Figures of twelve bones posed by a walking clip: seven held channels and five moving, as a
// soldier's; every tenth figure has one bone turned by game code each frame (an aim pose). The
// held channels of bones nothing else wrote need no look at the bone.
void BM_FiguresPosing(benchmark::State& state) {
    vx::Log::SetConsole(false);
    vx::World world;
    AddData(world);
    auto& system = world.GetSystem<vx::AnimationSystem>();
    std::string channels;
    for (int b = 0; b < 12; ++b) {
        const std::string path = "\"Bone" + std::to_string(b) + "\"";
        // Picks bones 0, 2, 4, 6 and 8 as moving; the other seven get two equal keys and so hold
        // still.
        const bool moving = b % 2 == 0 && b < 10;
        channels += std::string(b ? "," : "") + "{\"path\": " + path + ", \"property\": \"localEulerAngles\", \"keys\": [" +
                    (moving ? "{\"t\": 0, \"value\": [0, 0, 0]}, {\"t\": 1, \"value\": [30, 0, 0]}"
                            : "{\"t\": 0, \"value\": [0, 20, 0]}, {\"t\": 1, \"value\": [0, 20, 0]}") +
                    "]}";
    }
    std::vector<std::string> errors;
    // The raw string opens the channel array and the "]}" closes it, so channels must hold only
    // the comma-separated entries.
    system.AddClip("Walk", vx::AnimationClip::FromJson(vx::Json::parse(R"({"length": 1, "wrapMode": "loop", "channels": [)" +
                                                                       channels + "]}"),
                                                       "Walk", "bench", errors));
    const char* walker = R"({"states": [{"name": "Walk", "length": 1, "loop": true, "clip": "Walk"}]})";
    system.AddController("Walker", vx::AnimatorController::FromJson(vx::Json::parse(walker), "Walker", "bench", errors));
    const int count = static_cast<int>(state.range(0));
    std::vector<vx::Transform*> aimed;
    for (int i = 0; i < count; ++i) {
        vx::Entity* root = world.CreateEntity("Figure" + std::to_string(i));
        for (int b = 0; b < 12; ++b) world.CreateEntity("Bone" + std::to_string(b), root);
        root->AddComponent<vx::Animator>()->controller = "Walker";
        // Bone7 has a held channel, so here the clip's constant value competes with the one
        // written by code. With 200 figures this picks 20.
        if (i % 10 == 0) aimed.push_back(&root->FindChild("Bone7")->transform());
    }
    for (int i = 0; i < 10; ++i) system.Animate(world, kDt);
    float tilt = 0;
    for (auto _ : state) {
        // The angle changes every frame, so the write is a real change and not a repeat of the
        // last value.
        tilt += 1;
        for (vx::Transform* t : aimed) t->SetLocalEulerAngles({tilt, 0, 0});
        system.Animate(world, kDt);
    }
    // The rate is count times iterations over time; inverting it gives seconds per figure. A frame
    // of 1 ms with 200 figures gives 5 microseconds, which can be compared directly between the
    // two sizes below.
    state.counters["per_figure"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(std::to_string(count) + " figures, 7 held and 5 moving channels");
}
BENCHMARK(BM_FiguresPosing)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// 500 clip animations, half of them cross-fading between two clips.
void BM_ClipAnimations(benchmark::State& state) {
    vx::Log::SetConsole(false);
    vx::World world;
    AddData(world);
    auto& system = world.GetSystem<vx::AnimationSystem>();
    std::vector<std::string> errors;
    // The same keys under a second name: a fade blends two separate clips while the channel work
    // stays equal on both sides.
    system.AddClip("Pose2", vx::AnimationClip::FromJson(vx::Json::parse(kClip), "Pose2", "bench", errors));
    std::vector<vx::Animation*> animations;
    for (int i = 0; i < kCount; ++i) {
        auto* a = Figure(world, i)->AddComponent<vx::Animation>();
        a->clips = {"Pose", "Pose2"};
        // Every animation starts on Pose, so the first cross-fade has a clip to fade from.
        a->Play("Pose");
        animations.push_back(a);
    }
    long frame = 0;
    for (auto _ : state) {
        // The test sees the frame number before the increment and the clip choice sees it after:
        // frame 0 becomes 1 and picks Pose2, frame 60 becomes 61 and picks Pose, frame 120 becomes
        // 121 and picks Pose2 again. Only even indices fade, 250 of the 500.
        if (frame++ % 60 == 0)
            for (size_t i = 0; i < animations.size(); i += 2)
                animations[i]->CrossFade(frame % 120 == 1 ? "Pose2" : "Pose", 0.5f);
        system.Animate(world, kDt);
    }
    state.SetLabel(std::to_string(kCount) + " clip animations, 3 channels");
}
BENCHMARK(BM_ClipAnimations)->Unit(benchmark::kMicrosecond);

}  // namespace
