#pragma once
#include "engine/Component.h"

namespace vx {

// Something a canvas draws: an image or a text. Only graphics are hit by the pointer, and only
// when enabled, marked as raycast targets and active in the hierarchy.
class Graphic : public Component {
    VX_COMPONENT(Graphic, Component)
public:
    bool enabled = true;
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

protected:
    Graphic() = default;
};

}  // namespace vx
