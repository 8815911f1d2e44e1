#pragma once
// Health bars are screen-space textures placed by a pixel inset; hits shrink the width, and a
// bar with no width left is put away entirely (all four values 0).
#include "engine/render/GUITexture.h"

namespace vx::game::HealthBarInset {

inline void Clear(GUITexture& bar) { bar.pixelInset = Rect{}; }

inline void Shrink(GUITexture& bar, float by) {
    bar.pixelInset.width -= by;
    if (bar.pixelInset.width <= 0) Clear(bar);
}

}  // namespace vx::game::HealthBarInset
