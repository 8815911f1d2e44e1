#pragma once
// Turns SDL events into engine input: mouse buttons and motion as the pointer (the engine makes
// the left button finger 0 while no real finger is down), real touch fingers with the lowest
// free ids, keys by engine name (Escape is the back key, LeftControl fires). Holding the right
// mouse button holds the fire key too, as a desktop player expects.
#include <cstdint>
#include <map>
#include <string>

#include "app/desktop/input/InputEvents.h"

union SDL_Event;

namespace vx::desktop {

class SdlInput {
public:
    // Window size in screen coordinates and drawable size in pixels, for the high-DPI scale.
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    void Handle(const SDL_Event& event);
    // Events since the last call.
    InputFrame Take();
    // Ends every touch, held button and key with events (focus lost).
    void ReleaseAll();
    // Drops every touch, button and key without events (the engine released them itself).
    void Forget();

private:
    Vec2 FromWindow(float x, float y) const;
    Vec2 FromNormalised(float x, float y) const;
    int FreeFinger() const;
    void Push(InputEvent::Type type, int finger, Vec2 p, std::string key = {});
    // The fire key is held while its key or the right mouse button is.
    void UpdateFireKey();

    InputFrame frame_;
    int windowWidth_ = 1, windowHeight_ = 1, drawableWidth_ = 1, drawableHeight_ = 1;
    bool buttons_[3] = {};
    Vec2 pointer_{0};
    std::map<int64_t, int> fingers_;  // SDL finger id -> engine finger id
    std::map<std::string, bool> keysHeld_;
    bool fireHeld_ = false;
};

// Engine name of an SDL key code ("Escape", "LeftControl", "A", "Alpha1", "F11", "Space", ...);
// empty for keys the game has no name for.
std::string KeyName(int32_t sdlKeycode);

}  // namespace vx::desktop
