/*
 * Describes Text's four own fields by name through VX_DESCRIBE.
 */
#include "engine/ui/Text.h"

namespace vx {

VX_DESCRIBE(Text) { t.VX_FIELD(text).VX_FIELD(fontSize).VX_FIELD(alignment).VX_FIELD(font); }

}  // namespace vx
