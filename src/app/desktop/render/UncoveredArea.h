#pragma once
// The part of the screen the world can show through the screen layer: everything but plain
// opaque bars that run the whole height from the left or right edge, or the whole width from the
// top or bottom (the dark sides of the scope's view, letterbox bars). The world is not drawn
// beneath them, which on a software renderer saves the pixels they hide.
#include "app/desktop/render/DrawList.h"

namespace vx::desktop {

// Screen pixels, origin top-left; whole pixels, never smaller than what shows.
Rect UncoveredArea(const UiDraw& ui, int width, int height);

}  // namespace vx::desktop
