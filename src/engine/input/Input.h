#pragma once
// Input of one frame. Events from the front end or the headless script are queued by the feed
// calls below and applied together when the next frame begins (step 1), so every reader sees
// the same snapshot for the whole frame.
//
// A source changes state at most once per frame in each direction: a finger, button or key that
// goes down and up between two frames shows "down" in one frame and "up" in the next. A touch
// shows the point where it went down in its first frame; moves fed with the down show next frame.
#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"
#include "engine/input/FeedTap.h"
#include "engine/input/Touch.h"

namespace vx {

struct PointerState {
    static constexpr int kButtons = 3;
    Vec2 position{0};  // screen pixels, origin bottom-left
    Vec2 delta{0};     // since the previous frame
    bool held[kButtons] = {};
    bool down[kButtons] = {};  // went down this frame
    bool up[kButtons] = {};    // went up this frame
    bool fromTouch = false;    // the primary button follows a finger (touch-as-pointer setting)
};

// What one frame's readers see.
struct InputSnapshot {
    std::vector<Touch> touches;  // in the order the fingers went down
    PointerState pointer;
    std::vector<char> keyHeld, keyDown, keyUp;  // by key index (Keys.h)
    float axisScale = 0.1f;

    int touchCount() const { return static_cast<int>(touches.size()); }
    const Touch* FindTouch(int fingerId) const;
    bool Key(int index) const { return index >= 0 && index < (int)keyHeld.size() && keyHeld[index]; }
    bool KeyDown(int index) const { return index >= 0 && index < (int)keyDown.size() && keyDown[index]; }
    bool KeyUp(int index) const { return index >= 0 && index < (int)keyUp.size() && keyUp[index]; }
};

class Input final : public WorldSystem, public FeedTap {
public:
    struct Settings {
        // Desktop without a touch device: the mouse's primary button is also finger 0.
        bool pointerActsAsTouch = false;
        // The first finger down (while the mouse button is up) also drives the primary pointer.
        bool touchDrivesPointer = true;
        // "Mouse X" / "Mouse Y" = pointer travel in pixels this frame times this.
        float axisScale = 0.1f;
    };
    Settings settings;

    Input();
    int Order() const override { return -1000; }
    void BeginFrame(World& world) override;
    void Background(World& world, bool paused) override;

    // --- feed: queued, applied when the next frame begins ---
    // Coordinates are screen pixels, origin bottom-left. Non-finite coordinates are refused and
    // values beyond ±1e6 are clamped, each with an error in the log.
    void TouchDown(int fingerId, float x, float y);
    void TouchMove(int fingerId, float x, float y);
    void TouchUp(int fingerId);
    void TouchCancel(int fingerId);
    void PointerDown(float x, float y, int button = 0);
    void PointerUp(float x, float y, int button = 0);
    void PointerMove(float x, float y);
    void KeyDown(std::string_view name);
    void KeyUp(std::string_view name);
    size_t PendingEvents() const { return queue_.size(); }

    void SetScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    const InputSnapshot& snapshot() const { return snapshot_; }

    // --- game code: the snapshot of the current world's frame ---
    static Input* Current();
    static int touchCount();
    static Touch GetTouch(int index);  // an error in the log and an empty touch when out of range
    static const std::vector<Touch>& touches();
    static Vec2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKeyDown();
    // "Mouse X", "Mouse Y": pointer travel this frame × axisScale. "Horizontal", "Vertical":
    // -1, 0 or 1 from the arrow keys and WASD.
    static float GetAxis(std::string_view axis);

    // Key name → index, with one error in the log per unknown name.
    int KeyIndexOrReport(std::string_view name);
    float Axis(std::string_view axis);

private:
    enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, PointerDown, PointerUp, PointerMove, KeyDown, KeyUp };
    struct Event {
        Kind kind;
        int id = 0;  // finger id, mouse button or key index
        Vec2 position{0};
    };
    struct Mouse {
        Vec2 position{0};
        Vec2 previous{0};
        bool held[PointerState::kButtons] = {};
        bool down[PointerState::kButtons] = {};
        bool up[PointerState::kButtons] = {};
    };

    bool CheckPosition(const char* what, float& x, float& y);
    void Queue(Kind kind, int id, Vec2 position = Vec2(0));
    void CarryOver();
    // False when the event must wait for the next frame.
    bool Apply(const Event& e);
    bool ApplyTouch(const Event& e);
    bool ApplyPointer(const Event& e);
    bool ApplyKey(const Event& e);
    void UpdateMouseTouch();
    void Compose();
    Touch* FindLive(int fingerId);

    std::vector<Event> queue_;
    std::vector<Touch> live_;        // fed touches, carried between frames
    std::vector<Vec2> livePrevious_;  // position of each live touch at the previous snapshot
    Mouse mouse_;
    Touch mouseTouch_;  // the mouse as finger 0; fingerId -1 when none
    Vec2 mouseTouchPrevious_{0};
    int pointerFinger_ = -1;
    bool hasPointerFinger_ = false;
    std::vector<char> keyHeld_, keyDown_, keyUp_;
    std::vector<std::string> reportedNames_;
    InputSnapshot snapshot_;
    int screenWidth_;
    int screenHeight_;
};

}  // namespace vx
