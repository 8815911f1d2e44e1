#pragma once
// Input of one frame as the window saw it, in engine terms: pixels with the origin at the
// bottom-left of the drawable, keys by name.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace vx::desktop {

struct InputEvent {
    enum class Type { TouchDown, TouchMove, TouchUp, TouchCancel, PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    Type type;
    int finger = 0;  // touch finger id, or pointer button (0 left, 1 right, 2 middle)
    Vec2 position{0};
    std::string key;
};

struct InputFrame {
    std::vector<InputEvent> events;
    // No real finger is down: the engine lets the mouse's left button act as finger 0.
    bool pointerActsAsTouch = true;
};

}  // namespace vx::desktop
