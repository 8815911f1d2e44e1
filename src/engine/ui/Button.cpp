/*
 * Runs a button's binding lists and picks its tint. The three public Fire methods share one path:
 * Fire builds a label from the event and the entity's path, then invokes the bindings with it for
 * their error lines.
 */
#include "engine/ui/Button.h"

#include <string>

#include "engine/Entity.h"

namespace vx {

VX_DESCRIBE(Button) {
    t.VX_FIELD(enabled)
        .VX_FIELD(interactable)
        .VX_FIELD(onClick)
        .VX_FIELD(onPointerDown)
        .VX_FIELD(onPointerUp)
        .VX_FIELD(normalColor)
        .VX_FIELD(pressedColor)
        .VX_FIELD(disabledColor)
        .VX_OP(FireClick);
}

// Not interactable outranks pressed, so a button switched off during a press shows disabledColor
// at once.
Color Button::CurrentTint() const {
    if (!interactable) return disabledColor;
    return IsPressed() ? pressedColor : normalColor;
}

void Button::Fire(const std::vector<Binding>& list, const char* what) {
    // A call may change the button (or remove it); walk a copy.
    const std::vector<Binding> calls = list;
    const std::string label = std::string(what) + " of '" + (entity() ? entity()->Path() : std::string("?")) + "'";
    for (const Binding& b : calls) b.Invoke(label);
}

void Button::FirePointerDown() { Fire(onPointerDown, "pointer-down"); }
void Button::FirePointerUp() { Fire(onPointerUp, "pointer-up"); }
void Button::FireClick() { Fire(onClick, "click"); }

}  // namespace vx
