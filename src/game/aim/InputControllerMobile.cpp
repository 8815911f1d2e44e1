#include "game/aim/InputControllerMobile.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Gui.h"

namespace vx::game {

namespace {
ScreenSize ScreenOf(const World& world) { return {Screen::Width(world), Screen::Height(world)}; }
}  // namespace

VX_DESCRIBE(InputControllerMobile) { t.VX_FIELD(RController).VX_FIELD(touchAim).VX_FIELD(TouchSensMult).VX_FIELD(PadSpeed); }

void InputControllerMobile::OnCreate() {
    RController = entity()->GetComponent<RotationController>();
    if (!RController) Log::Error("InputControllerMobile on '{}' has no RotationController beside it", entity()->Path());
    // The area is resolved once its scene values are in, so the first frame already aims.
    touchAim.Initial(ScreenOf(world()));
}

void InputControllerMobile::OnFrame() {
    const ScreenSize screen = ScreenOf(world());
    const Vec2 d = touchAim.OnDragDirectionMultiTouch(true, Input::touches(), screen) +
                   StickDrag(world().time().deltaTime, screen.height);
    // GUI y grows downwards; aiming up is positive pitch.
    if (RotationController* rc = RController.get()) rc->Aim(Vec2(d.x, -d.y) * TouchSensMult);
}

Vec2 InputControllerMobile::StickDrag(float dt, int screenHeight) {
    // GUI y grows downwards, a stick's y upwards. The trail halves the gap every frame, as the
    // finger's does, so the travel keeps coming for a few frames after the stick is let go.
    const Vec2 look = Gamepad::Look();
    padGap_ += Vec2(look.x, -look.y) * (PadSpeed * float(screenHeight) * dt);
    const Vec2 travel = padGap_;
    padGap_ *= 0.5f;
    return travel;
}

void InputControllerMobile::OnGui() {
    const PadDrawing drawing = touchAim.Draw(Input::touches(), ScreenOf(world()), world().time().deltaTime);
    if (drawing.background) Gui::DrawTexture(*drawing.background, touchAim.ImgBG);
    if (drawing.knob) Gui::DrawTexture(*drawing.knob, touchAim.ImgButton);
}

}  // namespace vx::game
