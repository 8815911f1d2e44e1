#pragma once
// One finger tracked inside one rectangle of the screen. Rectangles are GUI pixels with the
// origin at the top-left corner and y growing downwards; touches arrive in screen pixels with
// the origin at the bottom-left.
#include <optional>
#include <span>
#include <string>

#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/input/Touch.h"
#include "engine/render/Rect.h"

namespace vx::game {

// Screen anchor of a touch area.
enum class TouchPosition {
    Top = 0,
    Middle = 1,
    Bottom = 2,
    TopLeft = 3,
    TopRight = 4,
    MiddleLeft = 5,
    MiddleRight = 6,
    BottomLeft = 7,
    MyPoint1 = 8,
    MyPoint2 = 9,
    MyPoint3 = 10,
    BottomRight = 11,
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// What Draw asks to be painted, in GUI pixels.
struct PadDrawing {
    std::optional<Rect> background;
    std::optional<Rect> knob;
};

class TouchScreenVal {
    VX_RECORD(TouchScreenVal)
public:
    TouchPosition Position = TouchPosition::TopLeft;
    Rect ButtonArea;
    Rect AreaTouch;
    Vec2 controllerPositionTemp{0};
    Vec2 controllerPositionNext{0};
    std::string ImgBG;      // texture name; empty: none
    std::string ImgButton;  // texture name; empty: none
    float valx = 0;
    float valy = 0;
    // No finger is tracked before the first capture.
    int tempFingerId = -1;
    bool IsPressed = false;
    Vec2 buttonPosition{0};
    Vec2 buttonPositionInitial{0};

    // Resolves AreaTouch on a screen of this size.
    void Initial(ScreenSize screen);
    // Travel of the tracked finger, in GUI pixels, since the previous call.
    Vec2 OnDragDirectionMultiTouch(bool fixdrag, std::span<const Touch> touches, ScreenSize screen);
    // Release check and area refresh; answers where the pad images go.
    PadDrawing Draw(std::span<const Touch> touches, ScreenSize screen, float deltaTime);
};

}  // namespace vx::game
