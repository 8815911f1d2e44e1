/*
 * Describes the drawing and hit-test fields that graphic types share.
 */
#include "engine/ui/Graphic.h"

namespace vx {

VX_DESCRIBE(Graphic) { t.VX_FIELD(enabled).VX_FIELD(color).VX_FIELD(raycastTarget); }

}  // namespace vx
