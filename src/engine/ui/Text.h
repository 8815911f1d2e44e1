#pragma once
#include <string>

#include "engine/render/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace vx {

// A text block laid out inside its rectangle. fontSize is in canvas units (scaled with the
// canvas like everything else). Texts are no raycast targets unless a scene says so, so that
// labels never take presses from the controls under them.
class Text : public Graphic {
    VX_COMPONENT(Text, Graphic)
public:
    Text() { raycastTarget = false; }
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string font;  // empty: the front end's default font
};

}  // namespace vx
