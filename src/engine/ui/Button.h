#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/ui/Binding.h"

namespace vx {

// Reacts to presses that hit a graphic on its entity or below it (nearest button up the tree
// wins). A press fires onPointerDown; lifting the finger fires onPointerUp (always, wherever it
// lifts, so that a hold always ends) and, when it lifts over the same button without having
// dragged a scroll view, onClick. Only an interactable, enabled button fires pointer-down and
// click; a non-interactable button still takes the press, so nothing under it reacts.
class Button : public Component {
    VX_COMPONENT(Button, Component)
public:
    bool enabled = true;  // off: as if there were no button here
    bool interactable = true;
    std::vector<Binding> onClick;
    std::vector<Binding> onPointerDown;
    std::vector<Binding> onPointerUp;
    // Tint the front end multiplies into the image on the same entity.
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsPressed() const { return presses_ > 0; }
    Color CurrentTint() const;

    // The bindings' calls, as a press would make them (the UI system calls these).
    void FirePointerDown();
    void FirePointerUp();
    void FireClick();

private:
    friend class UiSystem;
    void Fire(const std::vector<Binding>& list, const char* what);
    int presses_ = 0;
};

}  // namespace vx
