#pragma once
// The visible part of a filled image, as a polygon in the image's unit square (0..1 across and
// up, origin bottom-left). Triangulate it as a fan from its first point. Empty when nothing shows.
#include <vector>

#include "engine/ui/Image.h"

namespace vx {

std::vector<Vec2> FillPolygon(FillMethod method, float amount, int origin, bool clockwise);
std::vector<Vec2> FillPolygon(const Image& image);
float PolygonArea(const std::vector<Vec2>& polygon);
bool PolygonContains(const std::vector<Vec2>& polygon, const Vec2& point);

}  // namespace vx
