#include "app/Controls.h"

namespace vx::app {

const char* ControlsText() {
    return "Controls (window):\n"
           "  mouse drag (left button)   aim; the mouse acts as a finger on the touch screen\n"
           "  touch screen               real touches, several fingers at once\n"
           "  Left Ctrl (hold)           fire\n"
           "  right mouse button (hold)  fire\n"
           "  Z                          scope zoom on and off\n"
           "  Q                          change weapon (grenade launcher and back)\n"
           "  Escape                     back (pauses a level)\n"
           "  F11                        full screen on and off\n"
           "  on-screen buttons          click or tap them as on a phone\n";
}

}  // namespace vx::app
