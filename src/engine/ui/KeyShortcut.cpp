/*
 * Polls one key each frame and plays it to a button as a press, with held_ remembering the press
 * until its release.
 */
#include "engine/ui/KeyShortcut.h"

#include "engine/Entity.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace vx {

VX_DESCRIBE(KeyShortcut) { t.VX_FIELD(key).VX_FIELD(button); }

Button* KeyShortcut::Target() const {
    if (Button* b = button.get()) return b;
    return entity() ? entity()->GetComponent<Button>() : nullptr;
}

void KeyShortcut::OnFrame() {
    if (key.empty()) return;
    Button* b = Target();
    if (!b) return;
    if (!held_) {
        if (Input::GetKeyDown(key) && b->enabled && b->interactable) {
            // Set before the bindings run, so that an OnDisable they cause still sees the hold and
            // sends pointer-up.
            held_ = true;
            b->FirePointerDown();
        }
    } else if (!Input::GetKey(key)) {
        held_ = false;
        b->FirePointerUp();
        if (b->enabled && b->interactable) b->FireClick();
    }
}

void KeyShortcut::OnDisable() {
    if (!held_) return;
    held_ = false;
    if (Button* b = Target()) b->FirePointerUp();
}

}  // namespace vx
