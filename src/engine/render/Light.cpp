/*
 * Describes the light's fields for reflection and passes activation and detachment on to
 * RenderWorld::Track; no lighting is computed here.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderWorld.h"

namespace vx {

VX_DESCRIBE(Light) {
    t.VX_FIELD(enabled).VX_FIELD(type).VX_FIELD(color).VX_FIELD(intensity).VX_FIELD(range).VX_FIELD(spotAngle);
}

void Light::OnActiveChanged(bool active) { RenderWorld::Track(*this, active); }
void Light::OnDetached() { RenderWorld::Track(*this, false); }

}  // namespace vx
