#pragma once
// Where the front end meets the engine's models: screen size and input in, the frame to draw
// out, and the sound output.
#include "app/desktop/input/InputEvents.h"
#include "app/desktop/render/Frame.h"

namespace vx {
class World;
}

namespace vx::desktop {

class Renderer;
class AlAudio;

void SetScreenSize(World& world, int width, int height);
void FeedEngineInput(World& world, const InputFrame& input);
// Reads the presentation model: cameras in depth order, lights, renderers, particles, then GUI
// textures, canvases and the immediate GUI list.
void BuildFrame(World& world, Renderer& renderer, int width, int height, Frame& frame);
// Makes the world's audio model play through OpenAL.
void ConnectAudio(World& world, AlAudio& audio);

}  // namespace vx::desktop
