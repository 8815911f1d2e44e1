// A scene file: parsed, built, attached and run for a few frames, physics and game code included.
#include "FuzzSupport.h"
#include "engine/scene/SceneManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vx::fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vx::fuzz::WriteScratch("scenes/Fuzz.json", vx::fuzz::Text(data, size));
    auto world = vx::fuzz::NewWorld();
    if (world->GetSystem<vx::SceneManager>().LoadSceneNow(path)) world->StepFrames(3);
    vx::fuzz::EndInput(world);
    return 0;
}
