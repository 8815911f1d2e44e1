#pragma once
// The sniper's view: while the scope is zoomed the HUD shows a round lens (dark surround,
// reticle, vignette) with dark bars beside it, so the lens stays round on any wide screen.
// Sits on the HUD's root, which stays active while the overlay comes and goes.
#include "engine/Behaviour.h"
#include "engine/Entity.h"
#include "engine/Math.h"

namespace vx::game {

class CamZoom;

class ScopeOverlay : public Behaviour {
    VX_COMPONENT(ScopeOverlay, Behaviour)
public:
    Handle<Entity> scope;     // shown only while zoomed
    Handle<Entity> lens;      // square image, centred
    Handle<Entity> leftBar;   // fill the screen beside the lens
    Handle<Entity> rightBar;

    void OnStart() override;
    void OnFrame() override;

    // The lens side and the width of each side bar for a canvas of `size` units; the bars
    // overlap the lens edge a little so that no seam shows between them.
    static float LensSide(Vec2 size);
    static float BarWidth(Vec2 size);

private:
    void Layout();
    Handle<CamZoom> zoom_;
};

}  // namespace vx::game
