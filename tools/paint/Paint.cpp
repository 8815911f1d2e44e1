/*
 * Paints an image from a JSON description. Each layer is turned into two functions of a pixel
 * position, a signed distance to the shape's edge and a fill colour; the distance becomes a
 * coverage between 0 and 1, and the colour is blended over what earlier layers left. Bad input
 * found by the checks is reported as text in the image's error field, with the layer's index where
 * one is at fault.
 */
#include "Paint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace paint {
namespace {

struct Vec {
    double x = 0, y = 0;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }

struct Colour {
    double r = 0, g = 0, b = 0, a = 0;
};

// "#rrggbb" or "#rrggbbaa".
bool ParseColour(const nlohmann::json& j, Colour& out) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Two hexadecimal digits become 0 to 1, so "#ff8000" gives 1, about 0.502 and 0, with alpha 1
    // as none is given. stoi throws when no digit can be read, hence the catch.
    auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0; };
    try {
        out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0};
    } catch (...) {
        return false;
    }
    return true;
}

// Signed distance in pixels: negative inside.
using Shape = std::function<double(Vec)>;

// Finds the nearest point on any edge and takes the sign from a crossing count. Squared distances
// are compared so that one square root at the end is enough. The list must not be empty, since its
// first vertex seeds the minimum.
double PolygonDistance(const std::vector<Vec>& v, Vec p) {
    double d = Dot(p - v[0], p - v[0]);
    double sign = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec e = v[j] - v[i];
        const Vec w = p - v[i];
        // The clamp keeps the nearest point on the edge itself. For an edge from (0,0) to (10,0)
        // and p at (12,5), the ratio 1.2 becomes 1, leaving b as (2,5) and a squared distance of
        // 29.
        const Vec b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0, 1.0);
        d = std::min(d, Dot(b, b));
        // The sign flips for each edge that crosses the point's horizontal line on one given side,
        // upwards or downwards; an odd number of flips means inside. Pairing >= with < counts a
        // vertex shared by two edges once.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

Vec Point(const nlohmann::json& j, Vec fallback) {
    if (!j.is_array() || j.size() != 2) return fallback;
    return {j[0].get<double>(), j[1].get<double>()};
}

// Builds the distance function for one layer. The functions capture their numbers and vertices by
// value, so they stay usable after this call returns. On failure `error` is set and `out` is left
// alone.
bool MakeShape(const nlohmann::json& layer, int w, int h, Shape& out, std::string& error) {
    const std::string kind = layer.value("shape", "");
    const Vec centre = Point(layer.value("center", nlohmann::json()), {w / 2.0, h / 2.0});
    if (kind == "rect") {
        const Vec size = Point(layer.value("size", nlohmann::json()), {double(w), double(h)});
        const double r = layer.value("radius", 0.0);
        out = [=](Vec p) {
            // q is measured from the centre of the rounded corner. With size 100 by 40, radius 10
            // and a point 50 to the right of the centre, q is (10,-10), so the result is 10 + 0 -
            // 10 = 0, exactly on the edge.
            const Vec q{std::abs(p.x - centre.x) - size.x / 2 + r, std::abs(p.y - centre.y) - size.y / 2 + r};
            const Vec outside{std::max(q.x, 0.0), std::max(q.y, 0.0)};
            return Length(outside) + std::min(std::max(q.x, q.y), 0.0) - r;
        };
    } else if (kind == "circle") {
        const double r = layer.value("radius", std::min(w, h) / 2.0);
        out = [=](Vec p) { return Length(p - centre) - r; };
    } else if (kind == "ring") {
        // Between two radii; a large outer radius leaves a round hole in a filled image.
        const double inner = layer.value("inner", std::min(w, h) / 4.0);
        const double outer = layer.value("outer", std::min(w, h) / 2.0);
        if (inner < 0 || outer <= inner) {
            error = "a ring needs 0 <= inner < outer";
            return false;
        }
        out = [=](Vec p) {
            const double d = Length(p - centre);
            // The larger of the two distances wins, so a point must be inside the outer circle and
            // outside the inner one. For radii 10 and 20, d = 15 gives -5 and d = 5 gives 5.
            return std::max(d - outer, inner - d);
        };
    } else if (kind == "star" || kind == "rays") {
        const int points = layer.value("points", 5);
        const double outer = layer.value("outer", std::min(w, h) / 2.0);
        const double inner = layer.value("inner", outer * 0.45);
        const double turn = layer.value("rotation", 0.0) * M_PI / 180.0;
        if (points < 2 || points > 64) {
            error = "points must be 2-64";
            return false;
        }
        if (kind == "star") {
            std::vector<Vec> v;
            // Vertices alternate between the outer and inner radius: 5 points give 10 vertices, 36
            // degrees apart. The cosine is subtracted because y grows downwards.
            for (int k = 0; k < 2 * points; ++k) {
                const double a = turn + M_PI * k / points;  // from the top, clockwise on screen
                const double r = k % 2 == 0 ? outer : inner;
                v.push_back({centre.x + r * std::sin(a), centre.y - r * std::cos(a)});
            }
            out = [v](Vec p) { return PolygonDistance(v, p); };
        } else {
            // Thin wedges from the centre; `inner` is the half-width of each at its outer end.
            std::vector<std::vector<Vec>> wedges;
            for (int k = 0; k < points; ++k) {
                const double a = turn + 2 * M_PI * k / points;
                // `side` is `dir` turned by a right angle, so the two far corners lie evenly on
                // either side of the ray.
                const Vec dir{std::sin(a), -std::cos(a)}, side{std::cos(a), std::sin(a)};
                wedges.push_back({centre, centre + dir * outer + side * inner, centre + dir * outer - side * inner});
            }
            out = [wedges](Vec p) {
                // Taking the smallest distance joins the wedges into one shape; the start value
                // only has to exceed any distance within an image.
                double d = 1e9;
                for (const auto& t : wedges) d = std::min(d, PolygonDistance(t, p));
                return d;
            };
        }
    } else if (kind == "polygon") {
        const nlohmann::json& pts = layer.value("points", nlohmann::json());
        if (!pts.is_array() || pts.size() < 3) {
            error = "a polygon needs at least three points";
            return false;
        }
        std::vector<Vec> v;
        // A malformed point counts as (0,0), the top-left corner, and does not fail the layer.
        for (const auto& p : pts) v.push_back(Point(p, {0, 0}) * 1.0);
        for (Vec& p : v) p = {p.x * w, p.y * h};  // points are fractions of the image
        out = [v](Vec p) { return PolygonDistance(v, p); };
    } else {
        error = "unknown shape '" + kind + "' (rect, circle, ring, star, rays, polygon)";
        return false;
    }
    return true;
}

Colour Mix(const Colour& a, const Colour& b, double t) {
    // Positions before the start or past the end of a gradient keep the end colours.
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The fill colour at a pixel: one colour, or a gradient from `from` to `to`, top to bottom or
// from the centre outwards (reaching `to` at `reach` pixels).
bool MakeFill(const nlohmann::json& fill, int w, int h, std::function<Colour(Vec)>& out, std::string& error) {
    Colour one;
    if (ParseColour(fill, one)) {
        out = [one](Vec) { return one; };
        return true;
    }
    Colour from, to;
    if (!fill.is_object() || !ParseColour(fill.value("from", nlohmann::json()), from) ||
        !ParseColour(fill.value("to", nlohmann::json()), to)) {
        error = "a fill is a colour \"#rrggbb[aa]\" or {\"from\", \"to\", \"direction\"}";
        return false;
    }
    const std::string direction = fill.value("direction", "vertical");
    if (direction == "vertical") {
        const double top = fill.value("top", 0.0), bottom = fill.value("bottom", double(h));
        // A span below one pixel counts as 1, which avoids dividing by zero. From 0 to 100, a
        // pixel centre at 25.5 gives t = 0.255.
        out = [=](Vec p) { return Mix(from, to, (p.y - top) / std::max(1.0, bottom - top)); };
    } else if (direction == "radial") {
        const Vec centre = Point(fill.value("center", nlohmann::json()), {w / 2.0, h / 2.0});
        const double reach = fill.value("reach", std::min(w, h) / 2.0);
        out = [=](Vec p) { return Mix(from, to, Length(p - centre) / std::max(1.0, reach)); };
    } else {
        error = "unknown gradient direction '" + direction + "' (vertical, radial)";
        return false;
    }
    return true;
}

// Blends a colour over a pixel whose channels are not multiplied by alpha, so the mixed sum is
// divided by the resulting alpha. White at alpha 0.5 over opaque black gives 127.5, stored as 128,
// and alpha stays 255.
void Over(uint8_t* px, const Colour& c, double coverage) {
    const double a = c.a * coverage;
    // Also keeps oa above zero, which the division below relies on.
    if (a <= 0) return;
    const double da = px[3] / 255.0;
    const double oa = a + da * (1 - a);
    auto channel = [&](int i, double s) {
        const double d = px[i] / 255.0;
        px[i] = static_cast<uint8_t>(std::lround(255 * (s * a + d * da * (1 - a)) / oa));
    };
    channel(0, c.r);
    channel(1, c.g);
    channel(2, c.b);
    px[3] = static_cast<uint8_t>(std::lround(255 * oa));
}

}  // namespace

// A caller must look at `error` before using the pixels: when a later layer fails, the image comes
// back with the earlier layers already painted.
Image Render(const nlohmann::json& d) {
    Image img;
    const nlohmann::json& size = d.value("size", nlohmann::json());
    if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() || !size[1].is_number_integer()) {
        img.error = "size must be [width, height]";
        return img;
    }
    img.width = size[0].get<int>();
    img.height = size[1].get<int>();
    if (img.width < 1 || img.height < 1 || img.width > 4096 || img.height > 4096) {
        img.error = "size must be 1-4096 pixels each way";
        return img;
    }
    // Starts fully transparent, four bytes per pixel in rows from the top. The cast makes the
    // product size_t arithmetic.
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    const nlohmann::json& layers = d.value("layers", nlohmann::json());
    if (!layers.is_array()) {
        img.error = "layers must be a list";
        return img;
    }
    int index = 0;
    // List order is paint order, so later layers cover earlier ones.
    for (const auto& layer : layers) {
        Shape shape;
        std::function<Colour(Vec)> fill;
        std::string error;
        if (!MakeShape(layer, img.width, img.height, shape, error) ||
            !MakeFill(layer.value("fill", nlohmann::json("#ffffff")), img.width, img.height, fill, error)) {
            img.error = "layer " + std::to_string(index) + ": " + error;
            return img;
        }
        Colour stroke;
        const nlohmann::json& strokeJ = layer.value("stroke", nlohmann::json());
        // A stroke without a readable colour is skipped silently, whereas a bad fill stops the
        // rendering with an error.
        const bool hasStroke = strokeJ.is_object() && ParseColour(strokeJ.value("color", nlohmann::json()), stroke);
        const double strokeWidth = hasStroke ? strokeJ.value("width", 2.0) : 0.0;
        // Half the width of the soft edge in pixels; 0.75 alone smooths the steps, and `blur`
        // widens it on both sides.
        const double soft = 0.75 + layer.value("blur", 0.0);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // Samples at the pixel's centre, so a shape centred in the image comes out
                // symmetric.
                const Vec p{x + 0.5, y + 0.5};
                const double dist = shape(p);
                // Coverage is one half on the edge itself. Without blur it reaches 1 at 0.75
                // pixels inside and 0 at 0.75 outside.
                const double coverage = std::clamp(0.5 - dist / (2 * soft), 0.0, 1.0);
                if (coverage <= 0) continue;
                uint8_t* px = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
                Over(px, fill(p), coverage);
                if (hasStroke) {
                    // An outline along the inside of the edge.
                    const double band = std::clamp(0.5 + (dist + strokeWidth) / (2 * 0.75), 0.0, 1.0);
                    // The band fades out around strokeWidth inside the edge: for width 2 it is 1
                    // at distance -1, 0.5 at -2 and 0 from -2.75 inwards. Multiplying by coverage
                    // gives the outline the same soft outer edge as the fill.
                    Over(px, stroke, coverage * band);
                }
            }
        ++index;
    }
    return img;
}

}  // namespace paint
