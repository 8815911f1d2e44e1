/*
 * Finds the rectangle left over once opaque bars are cut from the edges of the screen, repeating
 * until a pass over the quads moves no edge.
 */
#include "app/desktop/render/UncoveredArea.h"

#include <algorithm>
#include <cmath>

namespace vx::desktop {
namespace {

// A texture may have see-through texels, and a rotated or clipped quad need not cover its `rect`,
// so none of these count.
bool Opaque(const UiQuad& q) {
    return !q.texture && q.fill == Fill::None && q.color.a >= 1.0f && !q.rotated && !q.clipped;
}

}  // namespace

Rect UncoveredArea(const UiDraw& ui, int width, int height) {
    float left = 0, top = 0, right = float(width), bottom = float(height);
    // Bars that meet the open area's edge narrow it; a bar beside another one counts on the
    // next pass.
    for (bool changed = true; changed;) {
        changed = false;
        for (const UiQuad& q : ui.quads) {
            if (!Opaque(q) || q.rect.w <= 0 || q.rect.h <= 0) continue;
            const float x0 = q.rect.x, x1 = q.rect.x + q.rect.w, y0 = q.rect.y, y1 = q.rect.y + q.rect.h;
            auto narrow = [&changed](float& edge, float to, bool inward) {
                // Edges move only inward and only to quad edges, which is why the outer loop ends.
                if (inward ? to > edge : to < edge) {
                    edge = to;
                    changed = true;
                }
            };
            if (y0 <= top && y1 >= bottom) {
                if (x0 <= left && x1 > left) narrow(left, x1, true);
                if (x1 >= right && x0 < right) narrow(right, x0, false);
            }
            if (x0 <= left && x1 >= right) {
                if (y0 <= top && y1 > top) narrow(top, y1, true);
                if (y1 >= bottom && y0 < bottom) narrow(bottom, y0, false);
            }
        }
    }
    if (left >= right || top >= bottom) return {0, 0, 0, 0};
    // Rounds outward: edges at 10.4 and 20.2 give x = 10 and width 11.
    const float x = std::floor(left), y = std::floor(top);
    return {x, y, std::ceil(right) - x, std::ceil(bottom) - y};
}

}  // namespace vx::desktop
