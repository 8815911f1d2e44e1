#pragma once
// How a blended surface or particle meets what is behind it: mixed by its alpha (smoke, dust,
// blood, glass) or added on top, scaled by its alpha (flashes, sparks, fire, tracers), which
// brightens and never darkens and needs no order among its own kind.
#include "engine/render/EnumCodec.h"

namespace vx {

enum class BlendMode { Alpha, Additive };
inline std::span<const EnumName<BlendMode>> EnumNamesOf(BlendMode) {
    static const EnumName<BlendMode> names[] = {{BlendMode::Alpha, "alpha"}, {BlendMode::Additive, "additive"}};
    return names;
}
template <>
struct Codec<BlendMode> : NamedEnumCodec<BlendMode> {};

}  // namespace vx
