/*
 * Describes the renderer's fields, tracks it in the RenderWorld and gives access to its first
 * material.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderWorld.h"

namespace vx {

VX_DESCRIBE(MeshRenderer) { t.VX_FIELD(enabled).VX_FIELD(mesh).VX_FIELD(materials); }

Material& MeshRenderer::material() {
    // The returned reference points into the vector, so adding materials later can leave it
    // dangling.
    if (materials.empty()) materials.emplace_back();
    return materials.front();
}

// The match is exact and case-sensitive: "Cube" is not a primitive.
bool MeshRenderer::IsPrimitive(std::string_view m) {
    return m == "cube" || m == "sphere" || m == "cylinder" || m == "capsule" || m == "plane" || m == "quad" ||
           m == "cone" || m == "wedge";
}

void MeshRenderer::OnActiveChanged(bool active) { RenderWorld::Track(*this, active); }
void MeshRenderer::OnDetached() { RenderWorld::Track(*this, false); }

}  // namespace vx
