#pragma once
// A game controller, fed by name by the front end (SDL's game controller API) or a script.
//
// Buttons and triggers work the keys that the on-screen buttons answer to (KeyShortcut), so a pad
// fires, zooms, changes weapon, pauses and goes back through the same buttons as the keyboard:
// right trigger = LeftControl (fire, held), left trigger = Z (scope), Y = Q (weapon),
// Start = Pause, B and Back = Escape (the back key). The d-pad moves a focus through the
// on-screen buttons and A presses the focused one. The sticks are read by the aiming code as a
// drag (Look()).
#include <array>
#include <string_view>

#include "engine/Math.h"
#include "engine/World.h"
#include "engine/input/FeedTap.h"
#include "engine/ui/UiFocus.h"

namespace vx {

class Gamepad final : public WorldSystem, public FeedTap {
public:
    enum class Axis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
    enum class Button { A, B, X, Y, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, LeftShoulder, RightShoulder, Count };
    static constexpr float kDeadZone = 0.15f;     // stick travel that counts as rest
    static constexpr float kTriggerPress = 0.5f;  // trigger travel that counts as pulled

    // Names as scripts spell them (case-sensitive): "LeftX", "RightTrigger", "A", "Start", "DpadUp" ...
    static bool AxisNamed(std::string_view name, Axis& out);
    static bool ButtonNamed(std::string_view name, Button& out);
    // The engine key a button works; empty when it works none.
    static std::string_view KeyOf(Button button);

    // Runs before Input, so the keys of this frame's pad events are in the same snapshot.
    int Order() const override { return -1001; }
    void BeginFrame(World& world) override;
    void EndFrame(World& world) override;
    void Background(World& world, bool paused) override;

    // --- feed: applied when the next frame begins ---
    // Sticks -1..1 with y up, triggers 0..1; clamped. Non-finite values and unknown names are
    // refused with an error in the log. False when refused.
    bool SetAxis(std::string_view name, float value);
    bool SetButton(std::string_view name, bool down);
    void SetAxis(Axis axis, float value);
    void SetButton(Button button, bool down);
    // The pad went away: every button and trigger lets go, the sticks rest.
    void Release();

    // --- this frame ---
    float axis(Axis a) const { return axes_[size_t(a)]; }
    bool held(Button b) const { return buttons_[size_t(b)]; }
    // Both sticks together (either aims), past the dead zone, length at most 1, y up.
    Vec2 look() const;
    // Of the current world; zero without a pad system.
    static Vec2 Look();
    const UiFocus& focus() const { return focus_; }

private:
    void Work(std::string_view key, bool down, World& world);
    void Navigate(Button button, World& world);

    std::array<float, size_t(Axis::Count)> pendingAxes_{}, axes_{};
    std::array<bool, size_t(Button::Count)> pendingButtons_{}, buttons_{};
    bool rightPulled_ = false, leftPulled_ = false;
    UiFocus focus_;
};

}  // namespace vx
