#pragma once
// A listener on the feed calls of the input systems (Input, Gamepad, UiSystem): every input that
// enters the game is told to it once, as its feeder gave it, so that a run can be written down
// and played again. A feed made by another feed (a UI press puts a finger down) is not told
// again: the first one stands for both.
#include <functional>
#include <string>

#include "engine/Math.h"

namespace vx {

struct FedInput {
    enum class Kind {
        TouchDown, TouchMove, TouchUp, TouchCancel,
        PointerDown, PointerUp, PointerMove,
        KeyDown, KeyUp,
        ScreenSize,     // id × position.x: width, position.y: height
        Background,     // value 1: to the background, 0: back to the foreground
        PadAxis,        // name, value
        PadButton,      // name, value 1 down / 0 up
        PadRelease,
        UiPress, UiRelease, UiClick,  // name: the path
    };
    Kind kind = Kind::TouchDown;
    int id = 0;          // finger id or pointer button
    Vec2 position{0};    // screen pixels; for ScreenSize the size
    std::string name;    // key, pad axis or button, UI path
    float value = 0;
};

class FeedTap {
public:
    using Listener = std::function<void(const FedInput&)>;
    void SetFeedListener(Listener listener) { listener_ = std::move(listener); }

    // While one lives, feeds of this system are consequences of one already told.
    class Caused {
    public:
        explicit Caused(FeedTap& tap) : tap_(tap) { ++tap_.caused_; }
        ~Caused() { --tap_.caused_; }
        Caused(const Caused&) = delete;
        Caused& operator=(const Caused&) = delete;

    private:
        FeedTap& tap_;
    };

protected:
    void Tell(const FedInput& input) const {
        if (listener_ && caused_ == 0) listener_(input);
    }

private:
    Listener listener_;
    int caused_ = 0;
};

}  // namespace vx
