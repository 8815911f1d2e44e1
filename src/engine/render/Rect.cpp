/*
 * Computes rectangle overlaps and reads rectangles from JSON in array or object form. Read
 * collects all four numbers before assigning, so a failed read leaves the target unchanged.
 */
#include "engine/render/Rect.h"

#include <algorithm>
#include <cmath>

namespace vx {

Rect Rect::Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 < x0 || y1 < y0) return {x0, y0, 0, 0};
    // {0, 0, 10, 10} and {6, 4, 10, 10} overlap in {6, 4, 4, 6}; rectangles that only share an
    // edge get a zero width or height here.
    return {x0, y0, x1 - x0, y1 - y0};
}

std::string Codec<Rect>::Read(Rect& r, const Json& j, const ReadContext&) {
    float f[4];
    if (j.is_array()) {
        std::string e = detail::ReadFloats<4>(f, j);
        if (!e.empty()) return e;
    } else if (j.is_object()) {
        const char* keys[4] = {"x", "y", "width", "height"};
        for (int i = 0; i < 4; ++i) {
            auto it = j.find(keys[i]);
            if (it == j.end()) {
                // A missing key counts as 0, so {"width": 2} reads as {0, 0, 2, 0}.
                f[i] = 0;
                continue;
            }
            if (!it->is_number() || !std::isfinite(it->get<double>())) return detail::Expected("a finite number", *it);
            f[i] = it->get<float>();
        }
    } else {
        return detail::Expected("a rectangle [x, y, width, height]", j);
    }
    r = {f[0], f[1], f[2], f[3]};
    return {};
}

}  // namespace vx
