/*
 * Describes the sprite's fields to the reflection layer and keeps the component in its world's
 * RenderWorld list while it is active.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/RenderWorld.h"

namespace vx {

VX_DESCRIBE(SpriteRenderer) {
    t.VX_FIELD(enabled).VX_FIELD(sprite).VX_FIELD(color).VX_FIELD(sortingOrder).VX_FIELD(flipX).VX_FIELD(flipY).VX_FIELD(
        size);
}

void SpriteRenderer::OnActiveChanged(bool active) { RenderWorld::Track(*this, active); }
void SpriteRenderer::OnDetached() { RenderWorld::Track(*this, false); }

}  // namespace vx
