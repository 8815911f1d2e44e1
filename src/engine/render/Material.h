#pragma once
// Surface of a mesh: a plain record, written inline in scene files.
#include <string>

#include "engine/Reflection.h"
#include "engine/render/BlendMode.h"

namespace vx {

struct Material {
    VX_RECORD(Material)
    std::string name;
    Color color{1, 1, 1, 1};
    std::string texture;           // texture asset name; empty: plain colour
    Color emission{0, 0, 0, 1};    // added light, independent of the scene's lights
    bool transparent = false;      // blended by colour alpha; also when alpha < 1
    BlendMode blend = BlendMode::Alpha;  // additive: always blended, added onto what is behind

    bool operator==(const Material&) const = default;
    bool IsBlended() const { return transparent || color.a < 1.0f || blend == BlendMode::Additive; }
};

}  // namespace vx
