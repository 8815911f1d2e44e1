/*
 * Names the text fields that reflection can read and write, and enters or removes the component in
 * its world's RenderWorld as its activity changes.
 */
#include "engine/render/TextMesh.h"

#include "engine/render/RenderWorld.h"

namespace vx {

VX_DESCRIBE(TextMesh) {
    t.VX_FIELD(enabled)
        .VX_FIELD(text)
        .VX_FIELD(color)
        .VX_FIELD(characterSize)
        .VX_FIELD(fontSize)
        .VX_FIELD(anchor)
        .VX_FIELD(alignment)
        .VX_FIELD(sortingOrder);
}

void TextMesh::OnActiveChanged(bool active) { RenderWorld::Track(*this, active); }
void TextMesh::OnDetached() { RenderWorld::Track(*this, false); }

}  // namespace vx
