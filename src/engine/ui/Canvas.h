#pragma once
// A screen-space canvas: the root of a tree of UI elements. Canvas units are reference pixels;
// scaleFactor() turns them into screen pixels:
//   constantPixelSize     scale = constantScale
//   scaleWithScreenSize   scale = (W / refW)^(1 - match) × (H / refH)^match
// with W × H the screen, refW × refH the reference resolution and match = matchWidthOrHeight
// (0: follow the width, 1: follow the height). The canvas covers the screen: W / scale by
// H / scale canvas units.
#include "engine/Component.h"
#include "engine/render/EnumCodec.h"

namespace vx {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
inline std::span<const EnumName<CanvasScaleMode>> EnumNamesOf(CanvasScaleMode) {
    static const EnumName<CanvasScaleMode> names[] = {{CanvasScaleMode::ConstantPixelSize, "constantPixelSize"},
                                                      {CanvasScaleMode::ScaleWithScreenSize, "scaleWithScreenSize"}};
    return names;
}
template <>
struct Codec<CanvasScaleMode> : NamedEnumCodec<CanvasScaleMode> {};

class Canvas : public Component {
    VX_COMPONENT(Canvas, Component)
public:
    bool enabled = true;
    int sortingOrder = 0;  // higher draws later, on top
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 800};
    float matchWidthOrHeight = 0;
    float constantScale = 1;

    float ScaleFactor(int screenWidth, int screenHeight) const;

    void OnActiveChanged(bool active) override;
    void OnDetached() override;
};

}  // namespace vx
