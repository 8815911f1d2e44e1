#pragma once
#include "engine/Math.h"

namespace vx {

// Began in its first frame, Moved or Stationary while down, Ended or Canceled in its last frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* TouchPhaseName(TouchPhase phase);

struct Touch {
    int fingerId = -1;
    Vec2 position{0};       // screen pixels, origin bottom-left, y up
    Vec2 deltaPosition{0};  // since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
    bool fromPointer = false;  // made from the mouse's primary button (pointer-as-touch setting)

    bool IsEnding() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

}  // namespace vx
