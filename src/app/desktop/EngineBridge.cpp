#include "app/desktop/EngineBridge.h"

#include <memory>

#include "app/desktop/audio/AlOutput.h"
#include "engine/World.h"
#include "engine/audio/Audio.h"

namespace vx::desktop {

// The engine's input, presentation and audio models join here as they land.
void SetScreenSize(World&, int, int) {}
void FeedEngineInput(World&, const InputFrame&) {}
void BuildFrame(World&, Renderer&, int, int, Frame&) {}
void ConnectAudio(World& world, AlAudio& audio) {
    world.GetSystem<Audio>().SetOutput(std::make_unique<AlOutput>(audio));
}

}  // namespace vx::desktop
