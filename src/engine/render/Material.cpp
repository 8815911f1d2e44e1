/*
 * Registers the material's fields for reflection as a plain record.
 */
#include "engine/render/Material.h"

namespace vx {

VX_DESCRIBE_RECORD(Material) {
    t.VX_FIELD(name).VX_FIELD(color).VX_FIELD(texture).VX_FIELD(emission).VX_FIELD(transparent).VX_FIELD(blend);
}

}  // namespace vx
