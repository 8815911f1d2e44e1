#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/render/TextAnchor.h"

namespace vx {

// Text drawn in the world, in the entity's x-y plane, facing -z. A line is characterSize × 0.1
// world units tall per fontSize point (fontSize 0 means the front end's default of 13), as the
// usual 3D text convention has it.
class TextMesh : public Component {
    VX_COMPONENT(TextMesh, Component)
public:
    bool enabled = true;
    std::string text;
    Color color{1, 1, 1, 1};
    float characterSize = 1;
    int fontSize = 0;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    int sortingOrder = 0;

    static constexpr int kDefaultFontSize = 13;
    // World height of one line of text before the entity's scale.
    float LineHeight() const { return characterSize * 0.1f * static_cast<float>(fontSize > 0 ? fontSize : kDefaultFontSize); }

    void OnActiveChanged(bool active) override;
    void OnDetached() override;
};

}  // namespace vx
