#include "game/aim/InputControllerMobile.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Gui.h"

namespace vx::game {

namespace {
ScreenSize ScreenOf(const World& world) { return {Screen::Width(world), Screen::Height(world)}; }
}  // namespace

VX_DESCRIBE(InputControllerMobile) { t.VX_FIELD(RController).VX_FIELD(touchAim).VX_FIELD(TouchSensMult); }

void InputControllerMobile::OnCreate() {
    RController = entity()->GetComponent<RotationController>();
    if (!RController) Log::Error("InputControllerMobile on '{}' has no RotationController beside it", entity()->Path());
    // The area is resolved once its scene values are in, so the first frame already aims.
    touchAim.Initial(ScreenOf(world()));
}

void InputControllerMobile::OnFrame() {
    const Vec2 d = touchAim.OnDragDirectionMultiTouch(true, Input::touches(), ScreenOf(world()));
    // GUI y grows downwards; aiming up is positive pitch.
    if (RotationController* rc = RController.get()) rc->Aim(Vec2(d.x, -d.y) * TouchSensMult);
}

void InputControllerMobile::OnGui() {
    const PadDrawing drawing = touchAim.Draw(Input::touches(), ScreenOf(world()), world().time().deltaTime);
    if (drawing.background) Gui::DrawTexture(*drawing.background, touchAim.ImgBG);
    if (drawing.knob) Gui::DrawTexture(*drawing.knob, touchAim.ImgButton);
}

}  // namespace vx::game
