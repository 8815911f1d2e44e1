#pragma once
// Game controllers through SDL's game controller API: opens every pad that is plugged in (and
// each one plugged in later), turns its buttons and axes into the engine's Gamepad feed, and
// lets go of everything when the pad in use is unplugged. One log line per pad event.
#include <cstdint>
#include <map>

union SDL_Event;

namespace vx {
class Gamepad;
}

namespace vx::desktop {

class SdlGamepad {
public:
    SdlGamepad() = default;
    SdlGamepad(const SdlGamepad&) = delete;
    SdlGamepad& operator=(const SdlGamepad&) = delete;
    ~SdlGamepad();
    // Starts SDL's game controller subsystem; false (with a log line) when it cannot.
    bool Start();
    // Closes every pad; before SDL_Quit.
    void Stop();
    // True when the event was a pad's.
    bool Handle(const SDL_Event& event, Gamepad& pad);

private:
    void Open(int deviceIndex);
    std::map<int32_t, void*> pads_;  // joystick instance id -> SDL_GameController
    bool started_ = false;
};

}  // namespace vx::desktop
