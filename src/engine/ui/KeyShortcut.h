#pragma once
#include <string>

#include "engine/Behaviour.h"

namespace vx {

class Button;

// A key that works a button as a finger on it would: the key going down fires the button's
// pointer-down, letting go fires pointer-up and then click. So a keyboard can hold the fire
// button (LeftControl), toggle the scope (Z) or change weapon (Q). Only while its entity is
// active and the button enabled and interactable, as for a finger; a hold always ends with
// pointer-up (also when the shortcut is disabled or hidden meanwhile).
class KeyShortcut : public Behaviour {
    VX_COMPONENT(KeyShortcut, Behaviour)
public:
    std::string key;       // engine key name: "LeftControl", "Z", "Q", ...
    Handle<Button> button;  // empty: the button on the same entity

    void OnFrame() override;
    void OnDisable() override;
    bool held() const { return held_; }

private:
    Button* Target() const;
    bool held_ = false;
};

}  // namespace vx
