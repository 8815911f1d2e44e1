#pragma once
// Where the front end feeds the engine: screen size and input in, the sound output.
#include "app/desktop/input/InputEvents.h"

namespace vx {
class World;
}

namespace vx::desktop {

class AlAudio;
class AlOutput;

void SetScreenSize(World& world, int width, int height);
// Queues the frame's events in the engine's input (applied when the next frame begins).
void FeedEngineInput(World& world, const InputFrame& input);
// Makes the world's audio model play through OpenAL; the output belongs to the model.
AlOutput& ConnectAudio(World& world, AlAudio& audio);
// Scenes without an AudioListener hear from the main camera.
void PlaceListener(World& world, const AlOutput& output, AlAudio& audio);

}  // namespace vx::desktop
