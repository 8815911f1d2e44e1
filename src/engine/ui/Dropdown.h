#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/Binding.h"
#include "engine/ui/Text.h"

namespace vx {

// A list of options with one chosen. A click on it opens the list: one row per option, each as
// tall as the drop-down and as wide, stacked downwards from its bottom edge, drawn and hit above
// every canvas. A click on a row chooses it and closes the list; a press anywhere else closes it.
class Dropdown : public Component {
    VX_COMPONENT(Dropdown, Component)
public:
    bool enabled = true;
    bool interactable = true;
    std::vector<std::string> options;
    int value = 0;
    std::string caption;        // the chosen option's text, kept in step with value
    Handle<Text> captionText;   // optional: a text that shows the caption
    // Called when the choice changes; a binding without an argument receives the new value.
    std::vector<Binding> onValueChanged;

    // Chooses an option (clamped to the list); bindings fire when the value changes.
    void SetValue(int index);
    bool expanded() const { return expanded_; }
    void SetExpanded(bool open) { expanded_ = open && !options.empty(); }
    // Keeps caption and its text in step with value and options.
    void RefreshCaption();

private:
    bool expanded_ = false;
};

}  // namespace vx
