#pragma once
// Immediate GUI: during its GUI step (OnGui) a behaviour adds items to this frame's list, in
// GUI pixels — screen pixels with the origin at the top-left corner and y growing downwards.
// The list starts empty every frame; the front end draws it after everything else, in order.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Rect.h"

namespace vx {

enum class GuiScaleMode { StretchToFill, ScaleToFit, ScaleAndCrop };

struct GuiItem {
    enum class Kind { Texture, Label, Box };
    Kind kind = Kind::Texture;
    Rect rect;  // GUI pixels
    std::string texture;
    std::string text;
    Color color;
    int fontSize = 0;  // 0: the front end's default
    GuiScaleMode scaleMode = GuiScaleMode::StretchToFill;
    bool alphaBlend = true;
};

namespace Gui {
void DrawTexture(const Rect& rect, std::string_view texture, GuiScaleMode mode = GuiScaleMode::StretchToFill,
                 bool alphaBlend = true);
void Label(const Rect& rect, std::string_view text, int fontSize = 0);
void Box(const Rect& rect, std::string_view text = {});
// Tint of the items that follow in this frame; white when a frame begins.
void SetColor(const Color& color);
Color color();
// This frame's items of the current world.
const std::vector<GuiItem>& Items();
// Converts between GUI pixels (top-left origin) and screen pixels (bottom-left origin).
Vec2 ToScreen(const Vec2& guiPoint);
Vec2 FromScreen(const Vec2& screenPoint);
}  // namespace Gui

}  // namespace vx
