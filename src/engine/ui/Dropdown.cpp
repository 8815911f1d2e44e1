/*
 * Keeps the chosen index within the option list, mirrors its text into the caption and tells the
 * bindings about changes.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/Entity.h"

namespace vx {

VX_DESCRIBE(Dropdown) {
    t.VX_FIELD(enabled)
        .VX_FIELD(interactable)
        .VX_FIELD(options)
        .VX_FIELD(value)
        .VX_FIELD(caption)
        .VX_FIELD(captionText)
        .VX_FIELD(onValueChanged)
        .VX_OP(SetValue);
}

void Dropdown::RefreshCaption() {
    caption = value >= 0 && value < static_cast<int>(options.size()) ? options[value] : std::string();
    if (Text* t = captionText.get()) t->text = caption;
}

void Dropdown::SetValue(int index) {
    // With three options index 7 becomes 2. An empty list is handled apart, as std::clamp must not
    // get an upper bound of -1 below its lower bound 0.
    const int clamped = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    const bool changed = clamped != value;
    value = clamped;
    RefreshCaption();
    if (!changed) return;
    // A copy, because a binding may change onValueChanged while the loop runs.
    const std::vector<Binding> calls = onValueChanged;
    const std::string label = "value change of '" + (entity() ? entity()->Path() : std::string("?")) + "'";
    for (const Binding& b : calls) b.Invoke(label, Arg(value));
}

}  // namespace vx
