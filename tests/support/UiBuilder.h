#pragma once
// Small UI trees for tests: a canvas and rectangles placed in canvas units.
#include <string>

#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace vx::test {

inline Entity* MakeCanvas(World& world, const std::string& name = "Canvas", int sortingOrder = 0) {
    Entity* e = world.CreateEntity(name);
    e->AddComponent<RectTransform>();
    e->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return e;
}

// A rectangle anchored at its parent's bottom-left corner, with its own bottom-left corner at
// (x, y): exactly (x, y, w, h) in canvas units.
inline Entity* MakeRect(World& world, Entity* parent, const std::string& name, float x, float y, float w, float h) {
    Entity* e = world.CreateEntity(name, parent);
    auto* r = e->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = Vec2(0);
    r->pivot = Vec2(0);
    r->anchoredPosition = {x, y};
    r->sizeDelta = {w, h};
    return e;
}

inline Button* MakeButton(World& world, Entity* parent, const std::string& name, float x, float y, float w, float h) {
    Entity* e = MakeRect(world, parent, name, x, y, w, h);
    e->AddComponent<Image>();
    return e->AddComponent<Button>();
}

inline Binding Bind(Entity* target, const std::string& operation, Arg argument = {}) {
    Binding b;
    b.target = target;
    b.operation = operation;
    b.argument.value = std::move(argument);
    return b;
}

}  // namespace vx::test
