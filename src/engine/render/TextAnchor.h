#pragma once
#include "engine/render/EnumCodec.h"

namespace vx {

// Which point of the text block sits at the anchor (3D text) or how a block is placed in its
// rectangle (UI text).
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
inline std::span<const EnumName<TextAnchor>> EnumNamesOf(TextAnchor) {
    static const EnumName<TextAnchor> names[] = {
        {TextAnchor::UpperLeft, "upperLeft"},     {TextAnchor::UpperCenter, "upperCenter"},
        {TextAnchor::UpperRight, "upperRight"},   {TextAnchor::MiddleLeft, "middleLeft"},
        {TextAnchor::MiddleCenter, "middleCenter"}, {TextAnchor::MiddleRight, "middleRight"},
        {TextAnchor::LowerLeft, "lowerLeft"},     {TextAnchor::LowerCenter, "lowerCenter"},
        {TextAnchor::LowerRight, "lowerRight"}};
    return names;
}
template <>
struct Codec<TextAnchor> : NamedEnumCodec<TextAnchor> {};

// 0, 0.5 or 1 across (x) and up (y) the block for an anchor.
inline Vec2 AnchorFraction(TextAnchor a) {
    const int i = static_cast<int>(a);
    return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};
}

enum class TextAlignment { Left, Center, Right };
inline std::span<const EnumName<TextAlignment>> EnumNamesOf(TextAlignment) {
    static const EnumName<TextAlignment> names[] = {
        {TextAlignment::Left, "left"}, {TextAlignment::Center, "center"}, {TextAlignment::Right, "right"}};
    return names;
}
template <>
struct Codec<TextAlignment> : NamedEnumCodec<TextAlignment> {};

}  // namespace vx
