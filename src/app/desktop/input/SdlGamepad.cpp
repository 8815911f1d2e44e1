/*
 * Opens controllers as SDL announces them and forwards their buttons and axes to one engine
 * Gamepad. Start comes first; from then on Handle receives the events, opening a pad on arrival
 * and closing it on removal. The map of open pads is keyed by instance id, which stays with a pad
 * while device indices shift. Several pads may be open at once, and they write into the same
 * Gamepad.
 */
#include "app/desktop/input/SdlGamepad.h"

#include <SDL.h>

#include "engine/Log.h"
#include "engine/input/Gamepad.h"

namespace vx::desktop {
namespace {

using B = Gamepad::Button;
using A = Gamepad::Axis;

// Translates through an explicit table, so neither enum's numbering matters. An SDL button without
// an entry returns false and leaves `out` unset.
bool ButtonOf(uint8_t sdl, B& out) {
    switch (sdl) {
        case SDL_CONTROLLER_BUTTON_A: out = B::A; return true;
        case SDL_CONTROLLER_BUTTON_B: out = B::B; return true;
        case SDL_CONTROLLER_BUTTON_X: out = B::X; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = B::Y; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = B::Back; return true;
        case SDL_CONTROLLER_BUTTON_START: out = B::Start; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = B::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = B::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = B::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = B::DpadRight; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = B::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = B::RightShoulder; return true;
        default: return false;
    }
}

// SDL's sticks are -32768..32767 with y down; triggers 0..32767.
bool AxisOf(uint8_t sdl, int16_t raw, A& out, float& value) {
    // Full deflection of 32767 gives exactly 1, and a trigger at rest gives 0. The negative range
    // is one step longer, so -32768 gives about -1.00003.
    const float v = float(raw) / 32767.0f;
    switch (sdl) {
        case SDL_CONTROLLER_AXIS_LEFTX: out = A::LeftX; value = v; return true;
        // Negated so that pushing the stick up is positive: a raw -16384 becomes about 0.5.
        case SDL_CONTROLLER_AXIS_LEFTY: out = A::LeftY; value = -v; return true;
        case SDL_CONTROLLER_AXIS_RIGHTX: out = A::RightX; value = v; return true;
        case SDL_CONTROLLER_AXIS_RIGHTY: out = A::RightY; value = -v; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = A::LeftTrigger; value = v; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = A::RightTrigger; value = v; return true;
        default: return false;
    }
}

}  // namespace

SdlGamepad::~SdlGamepad() { Stop(); }

void SdlGamepad::Stop() {
    // Pads are closed while the subsystem still runs, before it is shut down below.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    pads_.clear();
    // SDL counts the starts of a subsystem, so this quit is paired with a successful Start; a
    // second Stop finds nothing to do.
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

bool SdlGamepad::Start() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning("gamepad: SDL's game controller support did not start ({}); playing without a pad", SDL_GetError());
        return false;
    }
    started_ = true;
    // Pads already plugged in arrive as SDL_CONTROLLERDEVICEADDED events too.
    return true;
}

void SdlGamepad::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        Log::Warning("gamepad: '{}' has no known button layout; it is not used",
                     SDL_JoystickNameForIndex(deviceIndex) ? SDL_JoystickNameForIndex(deviceIndex) : "?");
        return;
    }
    // Opening is also what makes SDL deliver this pad's button and axis events.
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warning("gamepad: cannot open pad {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // SDL counts opens of the same pad, so closing here gives back the extra one and the entry in
    // the map stays usable.
    if (pads_.count(id)) {
        SDL_GameControllerClose(pad);
        return;
    }
    pads_[id] = pad;
    Log::Info("gamepad: '{}' connected", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
}

bool SdlGamepad::Handle(const SDL_Event& e, Gamepad& pad) {
    switch (e.type) {
        // SDL sends this for controllers as well, hence the test. For an unmapped joystick Open
        // gets no further than its warning.
        case SDL_JOYDEVICEADDED:
            // Joysticks SDL has no mapping for: say so once; pads come as controller events.
            if (!SDL_IsGameController(e.jdevice.which)) Open(e.jdevice.which);
            return true;
        // On arrival `which` is a device index, but on removal it is an instance id, which is why
        // the case below looks it up in the map directly.
        case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            // A pad that was never opened has nothing to close, and the Gamepad keeps its state.
            if (it == pads_.end()) return true;
            SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
            pads_.erase(it);
            // Without this, a button held at the moment of unplugging could stay pressed in the
            // engine.
            pad.Release();
            Log::Info("gamepad: disconnected; its buttons and sticks are let go");
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            B b;
            // Buttons without an engine counterpart are dropped but still reported as handled.
            if (ButtonOf(e.cbutton.button, b)) pad.SetButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            A a;
            float v = 0;
            if (AxisOf(e.caxis.axis, e.caxis.value, a, v)) pad.SetAxis(a, v);
            return true;
        }
        default: return false;
    }
}

}  // namespace vx::desktop
