#pragma once
#include <string>

#include "engine/render/EnumCodec.h"
#include "engine/ui/Graphic.h"

namespace vx {

// How much of an image shows (fillAmount 0..1):
//  none        the whole image, whatever fillAmount says;
//  horizontal  a band from the left edge (fillOrigin 0) or the right edge (1);
//  vertical    a band from the bottom edge (fillOrigin 0) or the top edge (1);
//  radial360   a pie slice around the centre, starting at the top (fillOrigin 0; 1 right,
//              2 bottom, 3 left) and sweeping clockwise (counter-clockwise with fillClockwise
//              off): fillAmount 0.25 from the top shows the top-right quarter.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
inline std::span<const EnumName<FillMethod>> EnumNamesOf(FillMethod) {
    static const EnumName<FillMethod> names[] = {{FillMethod::None, "none"},
                                                 {FillMethod::Horizontal, "horizontal"},
                                                 {FillMethod::Vertical, "vertical"},
                                                 {FillMethod::Radial360, "radial360"}};
    return names;
}
template <>
struct Codec<FillMethod> : NamedEnumCodec<FillMethod> {};

class Image : public Graphic {
    VX_COMPONENT(Image, Graphic)
public:
    std::string sprite;  // sprite or texture name; empty: a plain rectangle in `color`
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float ClampedFill() const;
};

}  // namespace vx
