#pragma once
#include "engine/Component.h"
#include "engine/render/EnumCodec.h"

namespace vx {

enum class ScrollMovement { Unrestricted, Clamped };
inline std::span<const EnumName<ScrollMovement>> EnumNamesOf(ScrollMovement) {
    static const EnumName<ScrollMovement> names[] = {{ScrollMovement::Unrestricted, "unrestricted"},
                                                     {ScrollMovement::Clamped, "clamped"}};
    return names;
}
template <>
struct Codec<ScrollMovement> : NamedEnumCodec<ScrollMovement> {};

// A scroll view: its own rectangle is the viewport, which clips everything below it (drawing and
// hits); `content` (an element below it) moves when a finger drags across the viewport. A drag
// starts once the finger has travelled 10 screen pixels from where it went down; from then on the
// press does not click. Clamped movement keeps the content covering the viewport (or, when the
// content is smaller, inside it). No inertia.
class ScrollRect : public Component {
    VX_COMPONENT(ScrollRect, Component)
public:
    bool enabled = true;
    Handle<Entity> content;
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Clamped;

    // 0..1 per axis: 0 when the content's left (bottom) edge is at the viewport's left (bottom)
    // edge, 1 when its right (top) edge is at the viewport's right (top) edge. From the last layout.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(const Vec2& position);
    // Moves the content by a screen-pixel offset, as a drag does (clamped by movementType).
    void ScrollBy(const Vec2& screenDelta);
};

}  // namespace vx
