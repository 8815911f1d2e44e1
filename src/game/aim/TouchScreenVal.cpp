/*
 * Tracks one finger inside a screen rectangle and turns its movement into a smoothed drag. Initial
 * places the rectangle and must run before the first drag query, which tests touches against it.
 * OnDragDirectionMultiTouch captures a finger and measures its travel; Draw releases the capture
 * and places the images. The two share IsPressed and buttonPosition, so without Draw calls a
 * capture would never end here and new fingers would stay ignored.
 */
#include "game/aim/TouchScreenVal.h"

namespace vx::game {

VX_DESCRIBE_RECORD(TouchScreenVal) {
    t.VX_FIELD(Position)
        .VX_FIELD(ButtonArea)
        .VX_FIELD(AreaTouch)
        .VX_FIELD(controllerPositionTemp)
        .VX_FIELD(controllerPositionNext)
        .VX_FIELD(ImgBG)
        .VX_FIELD(ImgButton)
        .VX_FIELD(valx)
        .VX_FIELD(valy)
        .VX_FIELD(tempFingerId)
        .VX_FIELD(IsPressed)
        .VX_FIELD(buttonPosition)
        .VX_FIELD(buttonPositionInitial);
}

namespace {
Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Math::Clamp01(t); }
}  // namespace

void TouchScreenVal::Initial(ScreenSize screen) {
    const float W = static_cast<float>(screen.width);
    const float H = static_cast<float>(screen.height);
    // Half sizes of the screen are whole pixels.
    const float halfW = static_cast<float>(screen.width / 2);
    // Integer division comes first, so a height of 1081 gives 540.
    const float halfH = static_cast<float>(screen.height / 2);
    const float x = ButtonArea.x, y = ButtonArea.y, w = ButtonArea.width, h = ButtonArea.height;
    // The area's x and y act as offsets from the chosen anchor. TopRight with x = -20 and w = 200
    // on a 1000 pixel wide screen starts at 780.
    switch (Position) {
        case TouchPosition::Top: AreaTouch = {x + halfW - w / 2, y, w, h}; break;
        case TouchPosition::Middle: AreaTouch = {x + halfW - w / 2, y + halfH - h / 2, w, h}; break;
        case TouchPosition::Bottom: AreaTouch = {x + halfW - w / 2, y + H - h, w, h}; break;
        case TouchPosition::TopLeft: AreaTouch = {x, y, w, h}; break;
        case TouchPosition::TopRight: AreaTouch = {x + W - w, y, w, h}; break;
        case TouchPosition::MiddleLeft: AreaTouch = {x, y + halfH - h / 2, w, h}; break;
        case TouchPosition::MiddleRight: AreaTouch = {x + W - w, y + halfH - h / 2, w, h}; break;
        case TouchPosition::BottomLeft: AreaTouch = {x, y + H - h, w, h}; break;
        case TouchPosition::BottomRight: AreaTouch = {x + W - w, y + H - h, w, h}; break;
        // Both sizes scale with the screen width, so the area keeps its shape.
        case TouchPosition::MyPoint1: AreaTouch = {valx * W, valy * H, w * W, h * W}; break;
        // These two leave AreaTouch as it was set; only its centre is taken below.
        case TouchPosition::MyPoint2:
        case TouchPosition::MyPoint3: break;
    }
    buttonPositionInitial = AreaTouch.center();
}

Vec2 TouchScreenVal::OnDragDirectionMultiTouch(bool fixdrag, std::span<const Touch> touches, ScreenSize screen) {
    // The knob rests at the area's centre unless a finger moves it below.
    buttonPosition = buttonPositionInitial;
    Vec2 result(0, 0);
    for (const Touch& touch : touches) {
        // Flips y into GUI space: on a screen 1080 high, a touch at y = 1000 becomes 80.
        const Vec2 p(touch.position.x, static_cast<float>(screen.height) - touch.position.y);
        // Edges count as inside.
        if (!AreaTouch.Contains(p)) continue;
        if (touch.phase == TouchPhase::Began) {
            // While a finger is captured, new fingers are ignored.
            if (!IsPressed) {
                tempFingerId = touch.fingerId;
                controllerPositionNext = p;
                controllerPositionTemp = p;
                buttonPosition = p;
                IsPressed = true;
            }
        } else if (touch.fingerId == tempFingerId) {
            controllerPositionNext = p;
            // The gap is measured to the trailing point. With fixdrag, a finger that moves 8
            // pixels and then rests yields 8, 4, 2 and so on over successive calls. Without it,
            // the trailing point stays where the finger began, so the result is the whole offset
            // from there.
            result = controllerPositionNext - controllerPositionTemp;
            // Trailing the finger by half the gap turns travel into a smoothed speed.
            if (fixdrag) controllerPositionTemp = Lerp(controllerPositionTemp, controllerPositionNext, 0.5f);
            buttonPosition = p;
            IsPressed = true;
        }
    }
    return result;
}

PadDrawing TouchScreenVal::Draw(std::span<const Touch> touches, ScreenSize screen, float deltaTime) {
    for (const Touch& touch : touches)
        if (touch.IsEnding()) IsPressed = false;
    // Recomputed at each draw, so the area follows a resized or rotated screen.
    Initial(screen);
    buttonPositionInitial = Lerp(buttonPositionInitial, AreaTouch.center(), 3 * deltaTime);

    PadDrawing drawing;
    if (!ImgBG.empty()) drawing.background = AreaTouch;
    if (!ImgButton.empty()) {
        // The knob is a square sized from the area's width: for 200 pixels it is 150 while pressed
        // and 100 otherwise. Subtracting half the side centres it on buttonPosition.
        const float side = AreaTouch.width * (IsPressed ? 0.75f : 0.5f);
        drawing.knob = Rect{buttonPosition.x - side / 2, buttonPosition.y - side / 2, side, side};
    }
    return drawing;
}

}  // namespace vx::game
