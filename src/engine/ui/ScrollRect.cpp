/*
 * Describes the scroll view's settings and forwards position and movement requests to the world's
 * UiSystem, which does the work. Without an entity there is no world to ask, so reads give zero
 * and writes do nothing.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/Entity.h"
#include "engine/ui/UiSystem.h"

namespace vx {

VX_DESCRIBE(ScrollRect) {
    t.VX_FIELD(enabled).VX_FIELD(content).VX_FIELD(horizontal).VX_FIELD(vertical).VX_FIELD(movementType);
}

Vec2 ScrollRect::normalizedPosition() const {
    if (!entity()) return Vec2(0);
    return entity()->world().GetSystem<UiSystem>().NormalizedPosition(*this);
}

void ScrollRect::SetNormalizedPosition(const Vec2& position) {
    if (entity()) entity()->world().GetSystem<UiSystem>().SetNormalizedPosition(*this, position);
}

void ScrollRect::ScrollBy(const Vec2& screenDelta) {
    if (entity()) entity()->world().GetSystem<UiSystem>().ScrollBy(*this, screenDelta);
}

}  // namespace vx
