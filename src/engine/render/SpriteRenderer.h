#pragma once
#include <string>

#include "engine/Component.h"

namespace vx {

// A flat textured quad in the entity's x-y plane, centred on it, `size` world units across
// before the entity's scale. Sprites draw after opaque meshes, lower sortingOrder first.
class SpriteRenderer : public Component {
    VX_COMPONENT(SpriteRenderer, Component)
public:
    bool enabled = true;
    std::string sprite;
    Color color{1, 1, 1, 1};
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
    Vec2 size{1, 1};

    void OnActiveChanged(bool active) override;
    void OnDetached() override;
};

}  // namespace vx
