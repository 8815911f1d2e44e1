// Animator controllers and clips: the first byte picks which, the rest is the file. Both are
// validated, then driven by an Animator (with the clip as a state's pose) for a few frames.
#include "FuzzSupport.h"
#include "engine/Entity.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"

namespace {
// A controller whose only state poses with the fuzzed clip.
const char* kPosingController = R"({"parameters": [{"name": "go", "type": "trigger"}], "defaultState": "A",
  "states": [{"name": "A", "length": 1, "loop": true, "clip": "FuzzClip"}, {"name": "B", "length": 0.5, "clip": "FuzzClip"}],
  "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "go"}]}, {"from": "B", "to": "A", "exitTime": 1}]})";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vx::fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool clip = data[0] & 1;
    const std::string_view file = vx::fuzz::Text(data + 1, size - 1);
    std::string path;
    if (clip) {
        path = vx::fuzz::WriteScratch("clips/FuzzClip.json", file);
        vx::fuzz::WriteScratch("animators/FuzzController.json", kPosingController);
        (void)vx::ValidateClipFile(path);
    } else {
        path = vx::fuzz::WriteScratch("animators/FuzzController.json", file);
        vx::fuzz::WriteScratch("clips/FuzzClip.json", R"({"length": 1, "channels": []})");
        (void)vx::ValidateAnimatorFile(path);
    }
    auto world = vx::fuzz::NewWorld();
    auto e = world->NewDetachedEntity("Figure");
    auto* animator = e->AddComponent<vx::Animator>();
    animator->controller = "FuzzController";
    vx::Entity* figure = world->Attach(std::move(e));
    world->CreateEntity("Arm", figure);
    world->StepFrames(2);
    animator->SetTrigger("go");
    for (const char* p : {"go", "speed", "dead", "animCount"}) {
        animator->SetFloat(p, 2);
        animator->SetBool(p, true);
        animator->SetInteger(p, 2);
    }
    world->StepFrames(40, 30);
    vx::fuzz::EndInput(world);
    return 0;
}
