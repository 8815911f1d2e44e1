/*
 * Turns a fill method and amount into the polygon that shows, and measures or hit-tests such
 * polygons. A radial slice is made of the centre, the edge points where the sweep starts and ends,
 * and the square's corners between them.
 */
#include "engine/ui/Fill.h"

#include <algorithm>
#include <cmath>

namespace vx {
namespace {

const std::vector<Vec2> kWhole = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Where a ray from the centre at `degrees` (0 = right, counter-clockwise) leaves the square.
Vec2 Boundary(float degrees) {
    const float r = degrees * Math::kDeg2Rad;
    const Vec2 d{std::cos(r), std::sin(r)};
    // Scaling the longer component to 0.5 reaches the edge: at 45 degrees both are about 0.707, so
    // t is about 0.707 and the point is (1, 1).
    const float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
    return Vec2(0.5f) + d * t;
}

float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

}  // namespace

std::vector<Vec2> FillPolygon(FillMethod method, float amount, int origin, bool clockwise) {
    const float a = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
    if (method == FillMethod::None || a >= 1.0f) return kWhole;
    if (a <= 0.0f) return {};
    switch (method) {
        case FillMethod::Horizontal:
            if (origin == 1) return {{1 - a, 0}, {1, 0}, {1, 1}, {1 - a, 1}};
            return {{0, 0}, {a, 0}, {a, 1}, {0, 1}};
        case FillMethod::Vertical:
            if (origin == 1) return {{0, 1 - a}, {1, 1 - a}, {1, 1}, {0, 1}};
            return {{0, 0}, {1, 0}, {1, a}, {0, a}};
        default: break;
    }
    // Radial: origins clockwise from the top.
    static const float kStart[4] = {90, 0, 270, 180};
    // The double modulo brings negative origins into range: -1 becomes 3, which starts at 180
    // degrees.
    const float start = kStart[((origin % 4) + 4) % 4];
    const float sweep = a * 360.0f;
    const float sign = clockwise ? -1.0f : 1.0f;
    std::vector<Vec2> out = {Vec2(0.5f), Boundary(start)};
    std::vector<float> corners;
    for (float c : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Degrees from the start in the sweep's direction. Amount 0.25 clockwise from the top has
        // start 90 and sweep 90: the corner at 45 lies 45 along and is kept, the one at 315 lies
        // 135 along and is not.
        const float along = Wrap360(clockwise ? start - c : c - start);
        if (along > 0 && along < sweep) corners.push_back(along);
    }
    std::sort(corners.begin(), corners.end());
    for (float along : corners) out.push_back(Boundary(start + sign * along));
    out.push_back(Boundary(start + sign * sweep));
    return out;
}

std::vector<Vec2> FillPolygon(const Image& image) {
    return FillPolygon(image.fillMethod, image.fillAmount, image.fillOrigin, image.fillClockwise);
}

float PolygonArea(const std::vector<Vec2>& p) {
    float twice = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& a = p[i];
        const Vec2& b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) * 0.5f;
}

bool PolygonContains(const std::vector<Vec2>& p, const Vec2& q) {
    bool inside = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        // Even-odd rule: an edge crossed to the right of q flips the result. The first test also
        // keeps the divisor from being zero, since the edge's ends then differ in y.
        if ((p[i].y > q.y) != (p[j].y > q.y) &&
            q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            inside = !inside;
    }
    return inside;
}

}  // namespace vx
