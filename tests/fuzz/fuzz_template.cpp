// A template file: built on its own, then placed in a world and run for a frame.
#include "FuzzSupport.h"
#include "engine/Entity.h"
#include "engine/scene/SceneBuilder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vx::fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::fuzz::WriteScratch("prefabs/FuzzTemplate.json", vx::fuzz::Text(data, size));
    auto world = vx::fuzz::NewWorld();
    std::unique_ptr<vx::Entity> root;
    {
        vx::SceneBuilder builder(*world, [](const vx::DataIssue& issue) { (void)issue.Text(); });
        root = builder.BuildTemplate("FuzzTemplate");
    }
    if (root) {
        world->Attach(std::move(root));
        world->StepFrames(2);
    }
    vx::fuzz::EndInput(world);
    return 0;
}
