/*
 * Turns a pad's axes and buttons into key presses for Input and focus moves for the UI. Feeding
 * calls only write pending state and tell the feed listener; BeginFrame takes that state over,
 * compares it with the last frame's and acts on the differences. Code that reads the axes thus
 * sees one steady set of values per frame. EndFrame draws the focus once something has it.
 */
#include "engine/input/Gamepad.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/UiSystem.h"

namespace vx {
namespace {

// The position in each of these tables is the enum value, so a reordered enum needs the same
// change here. The asserts below catch only a wrong count.
constexpr std::string_view kAxisNames[] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
constexpr std::string_view kButtonNames[] = {"A",      "B",        "X",        "Y",         "Back",         "Start",
                                             "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "LeftShoulder", "RightShoulder"};
// A and the d-pad work the UI's focus instead (Navigate).
constexpr std::string_view kButtonKeys[] = {"", "Escape", "", "Q", "Escape", "Pause", "", "", "", "", "", ""};
static_assert(std::size(kAxisNames) == size_t(Gamepad::Axis::Count));
static_assert(std::size(kButtonNames) == size_t(Gamepad::Button::Count));
static_assert(std::size(kButtonKeys) == size_t(Gamepad::Button::Count));

bool IsTrigger(Gamepad::Axis a) { return a == Gamepad::Axis::LeftTrigger || a == Gamepad::Axis::RightTrigger; }

// Travel past the dead zone, rescaled so that a full deflection is still 1.
float PastDeadZone(float v) {
    const float m = std::abs(v);
    if (m <= Gamepad::kDeadZone) return 0;
    // Subtracting the dead zone makes travel start from 0 instead of jumping at its edge. With a
    // dead zone of 0.2, an input of 0.6 would give 0.4 / 0.8 = 0.5; copysign puts the direction
    // back.
    return std::copysign((m - Gamepad::kDeadZone) / (1 - Gamepad::kDeadZone), v);
}

}  // namespace

// Names must match exactly, case included; on a miss `out` is left as it was.
bool Gamepad::AxisNamed(std::string_view name, Axis& out) {
    for (size_t i = 0; i < std::size(kAxisNames); ++i)
        if (kAxisNames[i] == name) {
            out = Axis(i);
            return true;
        }
    return false;
}

bool Gamepad::ButtonNamed(std::string_view name, Button& out) {
    for (size_t i = 0; i < std::size(kButtonNames); ++i)
        if (kButtonNames[i] == name) {
            out = Button(i);
            return true;
        }
    return false;
}

std::string_view Gamepad::KeyOf(Button button) { return kButtonKeys[size_t(button)]; }

bool Gamepad::SetAxis(std::string_view name, float value) {
    Axis a;
    if (!AxisNamed(name, a)) {
        Log::Error("gamepad: '{}' is not an axis (LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger)", name);
        return false;
    }
    // Caught here because the clamp in the other overload would let NaN pass.
    if (!std::isfinite(value)) {
        Log::Error("gamepad: axis {} value {} is not a number; ignored", name, value);
        return false;
    }
    // The overload does the storing and the telling, so a feed by name is told once.
    SetAxis(a, value);
    return true;
}

bool Gamepad::SetButton(std::string_view name, bool down) {
    Button b;
    if (!ButtonNamed(name, b)) {
        Log::Error("gamepad: '{}' is not a button (A, B, X, Y, Back, Start, DpadUp ...)", name);
        return false;
    }
    SetButton(b, down);
    return true;
}

void Gamepad::SetAxis(Axis axis, float value) {
    // Triggers run from 0 to 1 and sticks from -1 to 1. The listener is told the clamped value, so
    // playing it back gives the same state.
    value = std::clamp(value, IsTrigger(axis) ? 0.0f : -1.0f, 1.0f);
    pendingAxes_[size_t(axis)] = value;
    Tell({.kind = FedInput::Kind::PadAxis, .name = std::string(kAxisNames[size_t(axis)]), .value = value});
}

void Gamepad::SetButton(Button button, bool down) {
    // Only the state standing when BeginFrame runs takes effect.
    pendingButtons_[size_t(button)] = down;
    Tell({.kind = FedInput::Kind::PadButton, .name = std::string(kButtonNames[size_t(button)]), .value = down ? 1.0f : 0.0f});
}

// Clears the pending state alone, so the next BeginFrame sees the held buttons and triggers change
// and lets their keys go.
void Gamepad::Release() {
    pendingAxes_.fill(0);
    pendingButtons_.fill(false);
    Tell({.kind = FedInput::Kind::PadRelease});
}

void Gamepad::Work(std::string_view key, bool down, World& world) {
    if (key.empty()) return;
    Input& input = world.GetSystem<Input>();
    if (down) input.KeyDown(key);
    else input.KeyUp(key);
}

void Gamepad::BeginFrame(World& world) {
    axes_ = pendingAxes_;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // Only changes go further, so a held button presses its key once and moves the focus once.
        if (buttons_[i] == pendingButtons_[i]) continue;
        // B and Back share the back key: it lets go when neither is held.
        const std::string_view key = KeyOf(Button(i));
        buttons_[i] = pendingButtons_[i];
        bool stillHeld = false;
        // Looks for another held button with the same key. With B held, pressing Back sends
        // nothing; letting B go then sends nothing either, and only letting Back go releases
        // Escape.
        for (size_t j = 0; j < buttons_.size(); ++j) stillHeld = stillHeld || (j != i && buttons_[j] && KeyOf(Button(j)) == key);
        if (!stillHeld) Work(key, buttons_[i], world);
        // The focus acts on the press and not on the release.
        if (buttons_[i]) Navigate(Button(i), world);
    }
    const bool right = axis(Axis::RightTrigger) >= kTriggerPress, left = axis(Axis::LeftTrigger) >= kTriggerPress;
    // The assignment inside the call stores the new state and passes it on, so the key follows
    // each crossing of the threshold once.
    if (right != rightPulled_) Work("LeftControl", rightPulled_ = right, world);
    if (left != leftPulled_) Work("Z", leftPulled_ = left, world);
}

void Gamepad::Navigate(Button button, World& world) {
    switch (button) {
        case Button::DpadUp: focus_.Move(world.GetSystem<UiSystem>(), Vec2(0, 1)); break;
        case Button::DpadDown: focus_.Move(world.GetSystem<UiSystem>(), Vec2(0, -1)); break;
        case Button::DpadLeft: focus_.Move(world.GetSystem<UiSystem>(), Vec2(-1, 0)); break;
        case Button::DpadRight: focus_.Move(world.GetSystem<UiSystem>(), Vec2(1, 0)); break;
        case Button::A: focus_.Press(world.GetSystem<UiSystem>()); break;
        default: break;
    }
}

void Gamepad::EndFrame(World& world) {
    if (focus_.focused()) focus_.Draw(world.GetSystem<UiSystem>(), Screen::Height(world));
}

void Gamepad::Background(World&, bool paused) {
    // Input lets go of every key itself; the pad starts from rest when the game comes back.
    if (!paused) return;
    // Pending and current state are cleared together, so the next BeginFrame finds no difference
    // and sends no key releases of its own.
    pendingAxes_.fill(0);
    pendingButtons_.fill(false);
    axes_.fill(0);
    buttons_.fill(false);
    rightPulled_ = leftPulled_ = false;
}

Vec2 Gamepad::look() const {
    // Both sticks add up, each axis with its own dead zone. One stick fully right and the other
    // fully up give (1, 1), which is cut to length 1, about (0.71, 0.71); shorter sums stay as
    // they are.
    Vec2 v(PastDeadZone(axis(Axis::RightX)) + PastDeadZone(axis(Axis::LeftX)),
           PastDeadZone(axis(Axis::RightY)) + PastDeadZone(axis(Axis::LeftY)));
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1 ? v / len : v;
}

Vec2 Gamepad::Look() {
    World* w = World::Current();
    const Gamepad* pad = w ? w->FindSystem<Gamepad>() : nullptr;
    // Without a world or a pad the look is zero, so callers need no check.
    return pad ? pad->look() : Vec2(0);
}

}  // namespace vx
