/*
 * Keeps one focused button, moves it in a direction, taps it and frames it. Each move gathers a
 * fresh list of the buttons a tap could reach, scores them by position and stores only the
 * winner's entity in focus_. Pressing and drawing look that entity up again, so they do nothing
 * once it is gone or hidden.
 */
#include "engine/ui/UiFocus.h"

#include <cmath>
#include <limits>

#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace vx {

std::vector<UiFocus::Candidate> UiFocus::Candidates(UiSystem& ui) const {
    // A full layout picks up field changes and clears the stale flag, which keeps HitTest below
    // from laying out again while canvases() is being iterated.
    ui.Layout();
    std::vector<Candidate> out;
    for (const UiCanvasLayout& canvas : ui.canvases())
        for (const UiElement& e : canvas.elements) {
            if (!e.button || !e.button->enabled || !e.button->interactable) continue;
            if (!e.entity || !e.entity->IsActiveInHierarchy() || e.bounds.width <= 0 || e.bounds.height <= 0) continue;
            // Only buttons a tap on their centre would reach: not those under a popup.
            Entity* top = ui.HitTest(e.Center()).entity;
            while (top && top != e.entity) top = top->parent();
            // The hit may be a label inside the button, so the climb ends at the button itself or,
            // for a foreign graphic, at null.
            if (top) out.push_back({e.entity, e.bounds});
        }
    return out;
}

void UiFocus::Move(UiSystem& ui, Vec2 dir) {
    const std::vector<Candidate> all = Candidates(ui);
    if (all.empty()) {
        focus_ = {};
        return;
    }
    const Candidate* current = nullptr;
    for (const Candidate& c : all)
        if (c.entity == focus_.get()) current = &c;
    const Candidate* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    if (!current) {
        // First use: the top-left button (screen y grows upwards).
        for (const Candidate& c : all) {
            // A centre at (100, 700) scores -600 and one at (100, 300) scores -200, so the upper
            // one wins.
            const float score = c.bounds.center().x - c.bounds.center().y;
            if (score < bestScore) bestScore = score, best = &c;
        }
    } else {
        // The nearest button ahead; sideways distance counts double so a row is kept.
        const Vec2 from = current->bounds.center();
        for (const Candidate& c : all) {
            if (&c == current) continue;
            const Vec2 d = c.bounds.center() - from;
            const float along = d.x * dir.x + d.y * dir.y;
            const float across = std::abs(d.x * dir.y - d.y * dir.x);
            // This drops buttons beside or behind. Going right, one 100 ahead and 10 off scores
            // 120 and beats one 60 ahead and 40 off, at 140.
            if (along <= 1) continue;
            const float score = along + 2 * across;
            if (score < bestScore) bestScore = score, best = &c;
        }
        if (!best) return;  // nothing further that way: stay
    }
    focus_ = best->entity;
}

bool UiFocus::Press(UiSystem& ui) {
    Entity* e = focus_.get();
    if (!e || !e->IsActiveInHierarchy()) return false;
    return ui.Click(e->Path());
}

void UiFocus::Draw(UiSystem& ui, int screenHeight) {
    Entity* e = focus_.get();
    if (!e || !e->IsActiveInHierarchy()) return;
    const UiElement* element = ui.FindElement(e);
    if (!element) return;
    const Rect b = element->bounds;
    const float t = std::max(3.0f, std::min(b.width, b.height) * 0.06f);
    const float top = float(screenHeight) - b.yMax();  // GUI pixels grow downwards
    // The horizontal bars reach t past both sides to fill the corners.
    const Rect bars[] = {{b.x - t, top - t, b.width + 2 * t, t},
                         {b.x - t, top + b.height, b.width + 2 * t, t},
                         {b.x - t, top, t, b.height},
                         {b.xMax(), top, t, b.height}};
    for (const Rect& r : bars) {
        GuiItem item;
        item.rect = r;
        item.texture = kFrameTexture;
        item.color = Color{1, 1, 1, 1};
        ui.gui().push_back(item);
    }
}

}  // namespace vx
