#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/render/Rect.h"

namespace vx {

// A textured rectangle on the screen, placed by its entity's world position read as a viewport
// point: screen rect = (position.x × width + inset.x, position.y × height + inset.y, inset.width,
// inset.height), in screen pixels with the origin bottom-left. Drawn over the 3D view and under
// canvases. Colour (1, 1, 1, 1) shows the texture as it is.
class GUITexture : public Component {
    VX_COMPONENT(GUITexture, Component)
public:
    bool enabled = true;
    std::string texture;
    Color color{1, 1, 1, 1};
    Rect pixelInset;

    Rect ScreenRect() const;

    void OnActiveChanged(bool active) override;
    void OnDetached() override;
};

}  // namespace vx
