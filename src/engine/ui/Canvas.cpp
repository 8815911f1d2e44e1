/*
 * Works out how many screen pixels one canvas unit takes, and reports the canvas to UiSystem when
 * its active state changes or it is detached.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiSystem.h"

namespace vx {

VX_DESCRIBE(Canvas) {
    t.VX_FIELD(enabled)
        .VX_FIELD(sortingOrder)
        .VX_FIELD(scaleMode)
        .VX_FIELD(referenceResolution)
        .VX_FIELD(matchWidthOrHeight)
        .VX_FIELD(constantScale);
}

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
    float scale = constantScale;
    if (scaleMode == CanvasScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 && referenceResolution.y > 0) {
        const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        // Blending the logarithms gives a weighted geometric mean: a 2560x800 screen against
        // 1280x800 at match 0.5 has logs 1 and 0, so the scale is 2^0.5, about 1.41.
        const float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
        const float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
        scale = std::exp2(logW * (1 - match) + logH * match);
    }
    // A broken setting must not collapse the canvas or fill it with NaNs.
    if (!std::isfinite(scale) || scale <= 1e-4f) return 1.0f;
    return scale;
}

void Canvas::OnActiveChanged(bool active) { UiSystem::Track(*this, active); }
void Canvas::OnDetached() { UiSystem::Track(*this, false); }

}  // namespace vx
