/*
 * Hit-tests the pointer against 2D colliders each frame and handles one press at a time. Press
 * records the button, changes its look and sends the message at once; the release only restores
 * the look. buttonState and currentButton carry the press from one frame to the next.
 */
#include "game/menus/ButtonEventCaller.h"

#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "game/menus/ClaimButton.h"

namespace vx::game {

VX_DESCRIBE(ButtonEventCaller) {}

void ButtonEventCaller::OnStart() {
    defaultColor = Color{1, 1, 1, 1};
    clickColor = Color{1, 1, 0.5f, 0.5f};
}

Entity* ButtonEventCaller::ButtonUnderPointer() const {
    // An assigned cam wins over the main camera; with neither, nothing counts as hit.
    const Camera* camera = cam.get() ? cam.get() : Camera::Main(world());
    if (!camera) return nullptr;
    const Vec2 pointer = Input::mousePosition();
    const Vec3 point = camera->ScreenToWorldPoint({pointer.x, pointer.y, 0});
    Collider2D* hit = Physics::OverlapPoint({point.x, point.y});
    return hit ? hit->entity() : nullptr;
}

void ButtonEventCaller::OnFrame() {
    Entity* under = ButtonUnderPointer();
    // The release comes before the press check, so a new press in the same frame finds buttonState
    // false and can start. It restores the recorded button even when the pointer has moved off it.
    if (Input::GetMouseButtonUp(0)) {
        buttonState = false;
        if (Entity* button = currentButton.get()) Restore(*button);
        currentButton = nullptr;
    }
    if (under && Input::GetMouseButtonDown(0) && !buttonState && under->GetComponent<ClaimButton>()) Press(*under);
}

void ButtonEventCaller::Restore(Entity& button) const {
    if (auto* sprite = button.GetComponent<SpriteRenderer>()) sprite->color = defaultColor;
    else button.transform().SetLocalScale(defaultScale);
}

void ButtonEventCaller::Press(Entity& button) {
    buttonState = true;
    currentButton = &button;
    if (auto* sprite = button.GetComponent<SpriteRenderer>()) {
        sprite->color = clickColor;
    } else {
        // The scales have to be this button's own before clickScale is applied here and
        // defaultScale by Restore.
        TakeScaleOf(button);
        button.transform().SetLocalScale(clickScale);
    }
    // No null check is needed, since OnFrame calls Press only for an entity that has a
    // ClaimButton.
    const ClaimButton* claim = button.GetComponent<ClaimButton>();
    Entity* receiver = claim->messageToOther.get() ? claim->messageToOther.get() : entity();
    world().Send(receiver, claim->MethodToCall);
}

}  // namespace vx::game
