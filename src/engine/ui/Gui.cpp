/*
 * Collects immediate-mode items in the current world's UiSystem, which holds both the list and the
 * current tint. The drawing calls fill a GuiItem and pass it to Add, which stamps the tint of that
 * moment, so SetColor affects later items and not earlier ones. With no current world, drawing and
 * SetColor do nothing.
 */
#include "engine/ui/Gui.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/input/Screen.h"
#include "engine/ui/UiSystem.h"

namespace vx::Gui {
namespace {

UiSystem* System() {
    World* w = World::Current();
    return w ? &w->GetSystem<UiSystem>() : nullptr;
}

bool Finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

void Add(GuiItem item) {
    UiSystem* ui = System();
    if (!ui) return;
    if (!Finite(item.rect)) {
        Log::Error("GUI: an item with a non-finite rectangle was dropped");
        return;
    }
    item.color = ui->guiColor;
    ui->gui().push_back(std::move(item));
}

}  // namespace

void DrawTexture(const Rect& rect, std::string_view texture, GuiScaleMode mode, bool alphaBlend) {
    GuiItem item;
    item.kind = GuiItem::Kind::Texture;
    item.rect = rect;
    item.texture = std::string(texture);
    item.scaleMode = mode;
    item.alphaBlend = alphaBlend;
    Add(std::move(item));
}

void Label(const Rect& rect, std::string_view text, int fontSize) {
    GuiItem item;
    item.kind = GuiItem::Kind::Label;
    item.rect = rect;
    item.text = std::string(text);
    item.fontSize = fontSize;
    Add(std::move(item));
}

void Box(const Rect& rect, std::string_view text) {
    GuiItem item;
    item.kind = GuiItem::Kind::Box;
    item.rect = rect;
    item.text = std::string(text);
    Add(std::move(item));
}

void SetColor(const Color& c) {
    if (UiSystem* ui = System()) ui->guiColor = c;
}

Color color() {
    UiSystem* ui = System();
    return ui ? ui->guiColor : Color{};
}

const std::vector<GuiItem>& Items() {
    // Static, so that the reference returned when there is no world or no UiSystem stays valid
    // after the call.
    static const std::vector<GuiItem> none;
    World* w = World::Current();
    const UiSystem* ui = w ? w->FindSystem<UiSystem>() : nullptr;
    return ui ? ui->gui() : none;
}

// Flipping y is its own inverse, so both directions share one formula: at height 800, y 100
// becomes 700 and 700 becomes 100.
Vec2 ToScreen(const Vec2& p) { return {p.x, static_cast<float>(Screen::height()) - p.y}; }
Vec2 FromScreen(const Vec2& p) { return {p.x, static_cast<float>(Screen::height()) - p.y}; }

}  // namespace vx::Gui
