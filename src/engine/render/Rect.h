#pragma once
// An axis-aligned rectangle: position of its minimum corner and its size. Which way y grows
// depends on the space it lives in (screen pixels grow up, GUI pixels grow down).
#include <string>

#include "engine/Codec.h"

namespace vx {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    // Edges count as inside.
    bool Contains(const Vec2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;

    static Rect MinMax(const Vec2& lo, const Vec2& hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    // Overlap of two rectangles; empty (zero size) when they do not meet.
    static Rect Intersect(const Rect& a, const Rect& b);
};

// Written [x, y, width, height]; also read from {"x":..,"y":..,"width":..,"height":..}.
template <>
struct Codec<Rect> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "rect"; }
    static Json Write(const Rect& r, const WriteContext&) { return Json::array({r.x, r.y, r.width, r.height}); }
    static std::string Read(Rect& r, const Json& j, const ReadContext& c);
};

}  // namespace vx
