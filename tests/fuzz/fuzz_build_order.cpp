// The build order, as start-up and the validator read it.
#include "FuzzSupport.h"
#include "engine/Log.h"
#include "engine/scene/SceneFiles.h"
#include "engine/scene/Validation.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vx::fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::fuzz::WriteScratch("build-order.json", vx::fuzz::Text(data, size));
    const vx::SceneFiles::BuildOrder order = vx::SceneFiles::ReadBuildOrder();
    for (const std::string& name : order.scenes) {
        (void)vx::SceneFiles::ScenePath(name);
        (void)vx::SceneFiles::SceneName(name);
    }
    if (!order.scenes.empty()) (void)vx::SceneFiles::BuildIndexOf(order.scenes.back());
    vx::Log::ClearLines();  // the capture would otherwise grow with every input
    return 0;
}
