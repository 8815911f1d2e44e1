/*
 * Holds the help text for the window's keyboard, mouse, touch and gamepad controls, which
 * ParseCommandLine appends to the footer of --help.
 */
#include "app/Controls.h"

namespace vx::app {

// Returns one string literal joined from adjacent pieces, so the pointer stays valid for the whole
// run and must not be freed. The text is not derived from the input handling: when a key or button
// changes, its line here must be edited too, with the column of descriptions kept aligned by
// spaces.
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
           "  F12                        screenshot (PNG in the pictures folder; the log names it)\n"
           "  on-screen buttons          click or tap them as on a phone\n"
           "Gamepad (plug in or out at any time):\n"
           "  right or left stick        aim, as a drag (the aiming sensitivity applies)\n"
           "  right trigger (hold)       fire\n"
           "  left trigger               scope zoom on and off\n"
           "  Y                          change weapon\n"
           "  Start                      pause\n"
           "  B or Back                  back\n"
           "  d-pad, A                   move between the on-screen buttons, press one\n";
}

}  // namespace vx::app
