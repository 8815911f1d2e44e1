#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/render/Material.h"

namespace vx {

// Draws a mesh at its entity's placement. `mesh` names a primitive ("cube", "sphere",
// "cylinder", "capsule", "cone", "wedge", "plane", "quad") or a mesh asset. Primitives are centred
// on the entity and one unit across; cylinder, capsule and cone are 2 tall along y (the cone's apex
// up), the wedge fills the unit cube below a slope from its back top edge (-z) to its front bottom
// edge (+z), the plane is 10 × 10 in x-z facing +y, the quad 1 × 1 in x-y facing -z.
class MeshRenderer : public Component {
    VX_COMPONENT(MeshRenderer, Component)
public:
    bool enabled = true;
    std::string mesh = "cube";
    std::vector<Material> materials{Material{}};  // one per sub-mesh; primitives use the first

    // The first material, added when there is none.
    Material& material();
    static bool IsPrimitive(std::string_view meshName);

    void OnActiveChanged(bool active) override;
    void OnDetached() override;
};

}  // namespace vx
