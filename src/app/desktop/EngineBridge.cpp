/*
 * Passes front-end data into the world's systems: the screen size and a frame's events go to
 * Input, and an AlOutput is handed to Audio so that voices started there reach AlAudio.
 * PlaceListener relies on the output that ConnectAudio returned, since that object remembers
 * whether the model has placed the listener.
 */
#include "app/desktop/EngineBridge.h"

#include <memory>

#include "app/desktop/audio/AlOutput.h"
#include "engine/World.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace vx::desktop {

void SetScreenSize(World& world, int width, int height) { world.GetSystem<Input>().SetScreenSize(width, height); }

void FeedEngineInput(World& world, const InputFrame& frame) {
    Input& input = world.GetSystem<Input>();
    // Assigned before the loop, so the calls below already find this frame's setting.
    input.settings.pointerActsAsTouch = frame.pointerActsAsTouch;
    using T = InputEvent::Type;
    for (const InputEvent& e : frame.events) {
        const Vec2 p = e.position;
        switch (e.type) {
            case T::TouchDown: input.TouchDown(e.finger, p.x, p.y); break;
            case T::TouchMove: input.TouchMove(e.finger, p.x, p.y); break;
            case T::TouchUp: input.TouchUp(e.finger); break;
            case T::TouchCancel: input.TouchCancel(e.finger); break;
            case T::PointerDown: input.PointerDown(p.x, p.y, e.finger); break;
            case T::PointerMove: input.PointerMove(p.x, p.y); break;
            case T::PointerUp: input.PointerUp(p.x, p.y, e.finger); break;
            case T::KeyDown: input.KeyDown(e.key); break;
            case T::KeyUp: input.KeyUp(e.key); break;
        }
    }
}

AlOutput& ConnectAudio(World& world, AlAudio& audio) {
    auto output = std::make_unique<AlOutput>(audio);
    // Taken before the move, which leaves the pointer null; the reference is good only while the
    // Audio system keeps the output.
    AlOutput& ref = *output;
    world.GetSystem<Audio>().SetOutput(std::move(output));
    return ref;
}

void PlaceListener(World& world, const AlOutput& output, AlAudio& audio) {
    // The flag is never cleared, so after the model's first placement the camera no longer moves
    // the listener.
    if (output.listenerFromModel()) return;
    if (const Camera* camera = Camera::Main(world))
        audio.SetListener(camera->transform().position(), camera->transform().rotation());
}

}  // namespace vx::desktop
