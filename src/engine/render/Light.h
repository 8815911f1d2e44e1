#pragma once
#include "engine/Component.h"
#include "engine/render/EnumCodec.h"

namespace vx {

enum class LightType { Directional, Point, Spot };
inline std::span<const EnumName<LightType>> EnumNamesOf(LightType) {
    static const EnumName<LightType> names[] = {
        {LightType::Directional, "directional"}, {LightType::Point, "point"}, {LightType::Spot, "spot"}};
    return names;
}
template <>
struct Codec<LightType> : NamedEnumCodec<LightType> {};

// Directional lights shine along their entity's forward axis; point and spot lights sit at its
// position (spot lights also along forward) and reach `range` world units.
class Light : public Component {
    VX_COMPONENT(Light, Component)
public:
    bool enabled = true;
    LightType type = LightType::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;  // full cone angle, degrees

    void OnActiveChanged(bool active) override;
    void OnDetached() override;
};

}  // namespace vx
