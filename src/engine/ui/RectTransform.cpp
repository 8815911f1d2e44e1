/*
 * Describes the layout inputs only; the results of layout stay out.
 */
#include "engine/ui/RectTransform.h"

namespace vx {

VX_DESCRIBE(RectTransform) {
    t.VX_FIELD(anchorMin).VX_FIELD(anchorMax).VX_FIELD(pivot).VX_FIELD(anchoredPosition).VX_FIELD(sizeDelta);
}

}  // namespace vx
