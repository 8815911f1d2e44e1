#pragma once
// Size of the screen (the window's drawable area, or the headless setting) in pixels.
namespace vx {

class World;

namespace Screen {
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 800;

// Of the current world; the defaults when there is none or nobody set a size.
int width();
int height();
int Width(const World& world);
int Height(const World& world);
}  // namespace Screen

}  // namespace vx
