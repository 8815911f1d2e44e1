/*
 * Describes the image's fields and limits its fill amount; a non-finite amount counts as 0, since
 * std::clamp would let NaN through.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace vx {

VX_DESCRIBE(Image) {
    t.VX_FIELD(sprite)
        .VX_FIELD(fillAmount)
        .VX_FIELD(fillMethod)
        .VX_FIELD(fillOrigin)
        .VX_FIELD(fillClockwise)
        .VX_FIELD(preserveAspect);
}

float Image::ClampedFill() const { return std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f; }

}  // namespace vx
