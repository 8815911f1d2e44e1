#pragma once
// Layout of a UI element inside its parent's rectangle, in canvas units:
//   anchorMin / anchorMax  corners of the anchor box as fractions of the parent's rectangle;
//   sizeDelta              the element's size minus the anchor box's size;
//   pivot                  the point of the element (fractions of its own size) that sits at
//                          anchoredPosition, measured from the anchor box's point at the same
//                          fractions;
//   the entity's local scale and rotation turn the element about its pivot.
// The element's pivot is also its entity's local position: layout writes it, and a change made
// to the local position by other code (a tween) is read back into anchoredPosition.
#include "engine/Component.h"
#include "engine/render/Rect.h"

#include <array>

namespace vx {

class RectTransform : public Component {
    VX_COMPONENT(RectTransform, Component)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Results of the last layout (UiSystem::Layout, run when every frame begins).
    Vec2 size() const { return size_; }                    // canvas units
    const Rect& screenRect() const { return screenRect_; }  // bounding box, screen pixels
    // Corners in screen pixels: bottom-left, bottom-right, top-right, top-left of the element.
    const std::array<Vec2, 4>& screenCorners() const { return corners_; }

    void SetAnchors(const Vec2& min, const Vec2& max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Anchors at both corners of the parent with no offset: the element fills its parent.
    void Stretch() {
        anchorMin = Vec2(0);
        anchorMax = Vec2(1);
        sizeDelta = Vec2(0);
        anchoredPosition = Vec2(0);
    }

private:
    friend class UiSystem;
    Vec2 size_{0};
    Rect screenRect_;
    std::array<Vec2, 4> corners_{};
    bool wrote_ = false;     // layout has written the local position at least once
    Vec2 written_{0};        // the local position it wrote last
};

}  // namespace vx
