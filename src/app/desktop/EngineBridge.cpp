#include "app/desktop/EngineBridge.h"

#include "engine/World.h"

namespace vx::desktop {

// The engine's input, presentation and audio models join here as they land.
void SetScreenSize(World&, int, int) {}
void FeedEngineInput(World&, const InputFrame&) {}
void BuildFrame(World&, Renderer&, int, int, Frame&) {}
void ConnectAudio(World&, AlAudio&) {}

}  // namespace vx::desktop
