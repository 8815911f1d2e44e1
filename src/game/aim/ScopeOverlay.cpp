/*
 * Shows the scope while CamZoom reports zooming, and fits a square lens and two side bars to the
 * canvas. OnStart hides it, and OnFrame follows the flag and repeats the layout on each zoomed
 * frame, so a changed canvas size is picked up.
 */
#include "game/aim/ScopeOverlay.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "game/aim/CamZoom.h"

namespace vx::game {

namespace {
constexpr float kSeam = 2;  // canvas units the bars reach under the lens

void SetSize(Entity* e, Vec2 size) {
    if (!e) return;
    if (auto* rect = e->GetComponent<RectTransform>()) rect->sizeDelta = size;
}
}  // namespace

VX_DESCRIBE(ScopeOverlay) {
    t.VX_FIELD(scope).VX_FIELD(lens).VX_FIELD(leftBar).VX_FIELD(rightBar);
}

float ScopeOverlay::LensSide(Vec2 size) { return std::max(0.0f, std::min(size.x, size.y)); }

// A 1920 by 1080 canvas has a lens of 1080 and bars of 420 + 2 = 422. When height exceeds width,
// only the seam remains.
float ScopeOverlay::BarWidth(Vec2 size) { return std::max(0.0f, (size.x - LensSide(size)) / 2) + kSeam; }

void ScopeOverlay::OnStart() {
    if (Entity* e = scope.get()) e->SetActive(false);
}

void ScopeOverlay::OnFrame() {
    // The search repeats each frame until a CamZoom is found.
    if (!zoom_) zoom_ = world().FindObjectOfType<CamZoom>();
    const bool zoomed = zoom_ && zoom_->zooming;
    Entity* e = scope.get();
    if (!e) return;
    if (e->IsActiveSelf() != zoomed) e->SetActive(zoomed);
    if (zoomed) Layout();
}

void ScopeOverlay::Layout() {
    const auto* rect = entity()->GetComponent<RectTransform>();
    if (!rect) return;
    const Vec2 size = rect->size();
    const float side = LensSide(size);
    SetSize(lens.get(), Vec2(side, side));
    SetSize(leftBar.get(), Vec2(BarWidth(size), 0));
    SetSize(rightBar.get(), Vec2(BarWidth(size), 0));
}

}  // namespace vx::game
