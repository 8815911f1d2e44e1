/*
 * Turns fed touch, mouse and key events into one snapshot per frame. Those feed calls append to
 * queue_ and pass the event on through Tell(); BeginFrame() then carries the previous state over,
 * applies the queue in order and composes snapshot_, which the static queries read through the
 * current world. live_, mouse_ and the key arrays are the working state between frames, and live_
 * and livePrevious_ run in parallel, so they must grow and shrink together. An event that would
 * hide an earlier change of the same frame stays queued for the next one.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/input/Keys.h"
#include "engine/input/Screen.h"

namespace vx {

namespace {
constexpr float kMaxCoordinate = 1e6f;

// Fallback for queries made without an Input. Being static, it can be returned by reference, and
// its empty key arrays make any key index read as not pressed.
const InputSnapshot& EmptySnapshot() {
    static const InputSnapshot empty;
    return empty;
}

// Returns a reference to the snapshot itself, so what it shows changes when the next BeginFrame()
// composes.
const InputSnapshot& CurrentSnapshot() {
    const Input* input = Input::Current();
    return input ? input->snapshot() : EmptySnapshot();
}

// Guards the three-element button arrays. ApplyPointer() indexes them with the queued id
// unchecked, so a bad button has to be stopped before it is queued.
bool ValidButton(int button) { return button >= 0 && button < PointerState::kButtons; }
}  // namespace

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

// The first match wins. Compose() appends the mouse's touch last, so a fed finger 0 is found
// before the mouse posing as finger 0.
const Touch* InputSnapshot::FindTouch(int fingerId) const {
    for (const Touch& t : touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// One slot per known key, so any index from Keys::Index() other than -1 fits and ApplyKey() needs
// no bounds check.
Input::Input() : screenWidth_(Screen::kDefaultWidth), screenHeight_(Screen::kDefaultHeight) {
    const size_t n = static_cast<size_t>(Keys::Count());
    keyHeld_.assign(n, 0);
    keyDown_.assign(n, 0);
    keyUp_.assign(n, 0);
    snapshot_.keyHeld = keyHeld_;
    snapshot_.keyDown = keyDown_;
    snapshot_.keyUp = keyUp_;
}

// ---------------------------------------------------------------- feed

bool Input::CheckPosition(const char* what, float& x, float& y) {
    // Must come before the range test: comparisons with NaN are false, so NaN would pass it
    // unnoticed.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        Log::Error("input: {} at ({}, {}) ignored: coordinates must be finite numbers", what, x, y);
        return false;
    }
    // Each axis is clamped on its own: (2e6, 5) becomes (1e6, 5). x and y are references, so the
    // caller queues and passes on the clamped values, while the log shows the original ones.
    if (std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate) {
        Log::Error("input: {} at ({}, {}) is far outside any screen; clamped to ±{}", what, x, y, kMaxCoordinate);
        x = std::clamp(x, -kMaxCoordinate, kMaxCoordinate);
        y = std::clamp(y, -kMaxCoordinate, kMaxCoordinate);
    }
    return true;
}

void Input::Queue(Kind kind, int id, Vec2 position) { queue_.push_back({kind, id, position}); }

void Input::TouchDown(int fingerId, float x, float y) {
    if (!CheckPosition("touch-down", x, y)) return;
    Queue(Kind::TouchDown, fingerId, {x, y});
    Tell({.kind = FedInput::Kind::TouchDown, .id = fingerId, .position = {x, y}});
}
void Input::TouchMove(int fingerId, float x, float y) {
    if (!CheckPosition("touch-move", x, y)) return;
    Queue(Kind::TouchMove, fingerId, {x, y});
    Tell({.kind = FedInput::Kind::TouchMove, .id = fingerId, .position = {x, y}});
}
// An up carries no position; the touch ends where its last applied move left it.
void Input::TouchUp(int fingerId) {
    Queue(Kind::TouchUp, fingerId);
    Tell({.kind = FedInput::Kind::TouchUp, .id = fingerId});
}
void Input::TouchCancel(int fingerId) {
    Queue(Kind::TouchCancel, fingerId);
    Tell({.kind = FedInput::Kind::TouchCancel, .id = fingerId});
}

void Input::PointerDown(float x, float y, int button) {
    if (!ValidButton(button)) {
        Log::Error("input: pointer button {} does not exist (0-2)", button);
        return;
    }
    if (!CheckPosition("pointer-down", x, y)) return;
    Queue(Kind::PointerDown, button, {x, y});
    Tell({.kind = FedInput::Kind::PointerDown, .id = button, .position = {x, y}});
}
void Input::PointerUp(float x, float y, int button) {
    if (!ValidButton(button)) {
        Log::Error("input: pointer button {} does not exist (0-2)", button);
        return;
    }
    if (!CheckPosition("pointer-up", x, y)) return;
    Queue(Kind::PointerUp, button, {x, y});
    Tell({.kind = FedInput::Kind::PointerUp, .id = button, .position = {x, y}});
}
// The id 0 is a filler: ApplyPointer() does not use the button for a move.
void Input::PointerMove(float x, float y) {
    if (!CheckPosition("pointer-move", x, y)) return;
    Queue(Kind::PointerMove, 0, {x, y});
    Tell({.kind = FedInput::Kind::PointerMove, .position = {x, y}});
}

// Gives -1 for an unknown name. Axis() shares reportedNames_, so a name already reported there
// stays quiet here, and a name polled each frame does not flood the log.
int Input::KeyIndexOrReport(std::string_view name) {
    const int index = Keys::Index(name);
    if (index < 0 && std::find(reportedNames_.begin(), reportedNames_.end(), name) == reportedNames_.end()) {
        reportedNames_.emplace_back(name);
        Log::Error("input: '{}' is not a key name", name);
    }
    return index;
}

// An unknown name queues nothing, but Tell() still gets it as it was spelled.
void Input::KeyDown(std::string_view name) {
    const int index = KeyIndexOrReport(name);
    if (index >= 0) Queue(Kind::KeyDown, index);
    Tell({.kind = FedInput::Kind::KeyDown, .name = std::string(name)});
}
void Input::KeyUp(std::string_view name) {
    const int index = KeyIndexOrReport(name);
    if (index >= 0) Queue(Kind::KeyUp, index);
    Tell({.kind = FedInput::Kind::KeyUp, .name = std::string(name)});
}

// Takes effect at once instead of waiting in the queue. Each side must be 1 to 16384; a refused or
// unchanged size is not passed on through Tell().
void Input::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        Log::Error("input: screen size {} x {} refused; keeping {} x {}", width, height, screenWidth_, screenHeight_);
        return;
    }
    if (width == screenWidth_ && height == screenHeight_) return;
    screenWidth_ = width;
    screenHeight_ = height;
    Tell({.kind = FedInput::Kind::ScreenSize, .position = {float(width), float(height)}});
}

// The releases below are queued, so they show in the next composed frame. They bypass the public
// feed calls, so Tell() gets the Background event and not the single releases.
void Input::Background(World&, bool paused) {
    Tell({.kind = FedInput::Kind::Background, .value = paused ? 1.0f : 0.0f});
    if (!paused) return;
    // Going to the background ends every contact, as a phone does.
    for (const Touch& t : live_)
        if (!t.IsEnding()) Queue(Kind::TouchCancel, t.fingerId);
    // Releasing at the current position keeps the pointer from jumping.
    for (int b = 0; b < PointerState::kButtons; ++b)
        if (mouse_.held[b]) Queue(Kind::PointerUp, b, mouse_.position);
    for (int k = 0; k < static_cast<int>(keyHeld_.size()); ++k)
        if (keyHeld_[k]) Queue(Kind::KeyUp, k);
}

// ---------------------------------------------------------------- snapshot

Touch* Input::FindLive(int fingerId) {
    // Searches fed fingers; the mouse's touch is kept apart in mouseTouch_. An ended touch is
    // still found until CarryOver() removes it. The pointer is good until live_ next grows or
    // shrinks.
    for (Touch& t : live_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Opens a frame and must run before events are applied: it clears the one-frame down and up marks
// but leaves the held state, and moves the baselines that deltas are measured from.
void Input::CarryOver() {
    for (size_t i = 0; i < live_.size();) {
        // An ended touch has been visible for one frame and goes now. The next touch slides into
        // slot i, so i does not advance.
        if (live_[i].IsEnding()) {
            live_.erase(live_.begin() + i);
            livePrevious_.erase(livePrevious_.begin() + i);
            continue;
        }
        // Stationary is the starting guess; BeginFrame() raises it to Moved if the events leave a
        // non-zero delta.
        live_[i].phase = TouchPhase::Stationary;
        livePrevious_[i] = live_[i].position;
        ++i;
    }
    mouse_.previous = mouse_.position;
    std::fill(std::begin(mouse_.down), std::end(mouse_.down), false);
    std::fill(std::begin(mouse_.up), std::end(mouse_.up), false);
    std::fill(keyDown_.begin(), keyDown_.end(), 0);
    std::fill(keyUp_.begin(), keyUp_.end(), 0);
}

// Example: down, move and up of one finger all arrive between two frames. The first frame applies
// the down (Began) and the move has to wait, with the up behind it. The next frame applies both,
// so the touch shows as Ended with the move's travel as its delta, and the frame after that drops
// it.
bool Input::ApplyTouch(const Event& e) {
    Touch* t = FindLive(e.id);
    switch (e.kind) {
        case Kind::TouchDown:
            if (!t) {
                live_.push_back(Touch{e.id, e.position, Vec2(0), TouchPhase::Began, false});
                livePrevious_.push_back(e.position);
                return true;
            }
            if (t->IsEnding()) return false;  // lifted this frame: the new contact begins next frame
            Log::Warning("input: finger {} went down while already down; taken as a move", e.id);
            t->position = e.position;
            return true;
        case Kind::TouchMove:
            if (!t) {
                // Returning true discards the stray event. False would keep it in the queue and
                // hold up this finger's later events.
                Log::Warning("input: touch-move for finger {}, which is not down", e.id);
                return true;
            }
            // A touch shows where it went down in its first frame; later moves show next frame.
            if (t->IsEnding() || t->phase == TouchPhase::Began) return false;
            t->position = e.position;
            return true;
        default:  // up or cancel
            if (!t) {
                Log::Warning("input: touch-up for finger {}, which is not down", e.id);
                return true;
            }
            if (t->phase == TouchPhase::Began) return false;  // began this frame: ends next frame
            // The first ending wins: a cancel after an up in the same frame does not change the
            // phase.
            if (t->IsEnding()) return true;
            t->phase = e.kind == Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            return true;
    }
}

// A quick click shows as down in one frame and up in the next, because each direction waits while
// the button's opposite mark is set. Moves never wait, so unlike a touch the pointer may already
// have left the point of the press in its first frame.
bool Input::ApplyPointer(const Event& e) {
    const int b = e.id;
    switch (e.kind) {
        case Kind::PointerDown:
            if (mouse_.up[b]) return false;
            mouse_.position = e.position;
            // A repeated down while held moves the pointer but gives no second down mark.
            if (!mouse_.held[b]) mouse_.held[b] = mouse_.down[b] = true;
            return true;
        case Kind::PointerUp:
            if (mouse_.down[b]) return false;
            mouse_.position = e.position;
            if (mouse_.held[b]) {
                mouse_.held[b] = false;
                mouse_.up[b] = true;
            }
            return true;
        default:
            mouse_.position = e.position;
            return true;
    }
}

// Fed down, up, down between two frames, a key shows down, then up, then down over three frames.
// The held test comes first so that repeats and stray ups are swallowed instead of waiting.
bool Input::ApplyKey(const Event& e) {
    const int k = e.id;
    if (e.kind == Kind::KeyDown) {
        if (keyHeld_[k]) return true;  // auto-repeat or a doubled event
        if (keyUp_[k]) return false;
        keyHeld_[k] = keyDown_[k] = 1;
    } else {
        if (!keyHeld_[k]) return true;
        if (keyDown_[k]) return false;
        keyHeld_[k] = 0;
        keyUp_[k] = 1;
    }
    return true;
}

bool Input::Apply(const Event& e) {
    switch (e.kind) {
        case Kind::TouchDown:
        case Kind::TouchMove:
        case Kind::TouchUp:
        case Kind::TouchCancel: return ApplyTouch(e);
        case Kind::PointerDown:
        case Kind::PointerUp:
        case Kind::PointerMove: return ApplyPointer(e);
        case Kind::KeyDown:
        case Kind::KeyUp: return ApplyKey(e);
    }
    return true;
}

// Needs mouse_ with this frame's events already applied, as it derives the touch phases from the
// marks of button 0.
void Input::UpdateMouseTouch() {
    if (!settings.pointerActsAsTouch) {
        mouseTouch_.fingerId = -1;
        return;
    }
    if (mouseTouch_.fingerId >= 0) {
        // Ended has been shown for one frame. Clearing the id here, before the press test at the
        // bottom, lets a new press in this very frame begin a new touch.
        if (mouseTouch_.IsEnding()) {
            mouseTouch_.fingerId = -1;
        } else {
            mouseTouchPrevious_ = mouseTouch_.position;
            mouseTouch_.position = mouse_.position;
            mouseTouch_.deltaPosition = mouseTouch_.position - mouseTouchPrevious_;
            if (mouse_.up[0]) mouseTouch_.phase = TouchPhase::Ended;
            else mouseTouch_.phase = mouseTouch_.deltaPosition == Vec2(0) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
    }
    if (mouseTouch_.fingerId < 0 && mouse_.down[0]) {
        mouseTouch_ = Touch{0, mouse_.position, Vec2(0), TouchPhase::Began, true};
        mouseTouchPrevious_ = mouse_.position;
    }
}

// Copies the working state to the readers and decides whether a finger or the mouse drives the
// primary pointer.
void Input::Compose() {
    InputSnapshot& s = snapshot_;
    s.touches = live_;
    if (mouseTouch_.fingerId >= 0) s.touches.push_back(mouseTouch_);
    s.axisScale = settings.axisScale;

    PointerState& p = s.pointer;
    const Touch* finger = nullptr;
    if (settings.touchDrivesPointer) {
        // An ended finger is still in live_ for its last frame, so it drives the pointer long
        // enough to show up[0].
        if (hasPointerFinger_ && !FindLive(pointerFinger_)) hasPointerFinger_ = false;
        // A finger is adopted only in the frame it begins. If finger 1 drives and lifts while 2 is
        // already down, 2 does not take over; the next finger to go down does.
        if (!hasPointerFinger_ && !mouse_.held[0] && !mouse_.up[0]) {
            for (const Touch& t : live_) {
                if (t.phase == TouchPhase::Began) {
                    pointerFinger_ = t.fingerId;
                    hasPointerFinger_ = true;
                    break;
                }
            }
        }
        if (hasPointerFinger_) finger = FindLive(pointerFinger_);
    } else {
        hasPointerFinger_ = false;
    }
    for (int b = 0; b < PointerState::kButtons; ++b) {
        p.held[b] = mouse_.held[b];
        p.down[b] = mouse_.down[b];
        p.up[b] = mouse_.up[b];
    }
    // The finger overrides button 0; buttons 1 and 2 keep showing the mouse. Setting both mouse
    // positions means that after a lift at (300, 200) the next delta starts from there and not
    // from the old mouse position.
    if (finger) {
        p.position = finger->position;
        p.delta = finger->deltaPosition;
        p.down[0] = finger->phase == TouchPhase::Began;
        p.up[0] = finger->IsEnding();
        p.held[0] = !finger->IsEnding();
        p.fromTouch = true;
        // When the finger lifts, the pointer stays where it was last.
        mouse_.position = mouse_.previous = finger->position;
    } else {
        p.position = mouse_.position;
        p.delta = mouse_.position - mouse_.previous;
        p.fromTouch = false;
    }
    s.keyHeld = keyHeld_;
    s.keyDown = keyDown_;
    s.keyUp = keyUp_;
}

// The order matters: carry over, apply events, work out deltas, update the mouse's touch, then
// compose from the result.
void Input::BeginFrame(World&) {
    CarryOver();
    // Events apply in the order they came. Once an event of a source has to wait for the next
    // frame, the later events of that source wait behind it.
    std::vector<Event> waiting;
    // Fingers and keys block one by one, so a waiting finger 1 does not delay finger 2. The
    // pointer blocks as a whole, since its buttons and moves share one position.
    std::vector<int> blockedFingers;
    bool pointerBlocked = false;
    std::vector<int> blockedKeys;
    for (const Event& e : queue_) {
        bool blocked = false;
        switch (e.kind) {
            case Kind::TouchDown:
            case Kind::TouchMove:
            case Kind::TouchUp:
            case Kind::TouchCancel:
                blocked = std::find(blockedFingers.begin(), blockedFingers.end(), e.id) != blockedFingers.end();
                if (!blocked && !Apply(e)) {
                    blockedFingers.push_back(e.id);
                    blocked = true;
                }
                break;
            case Kind::PointerDown:
            case Kind::PointerUp:
            case Kind::PointerMove:
                blocked = pointerBlocked;
                if (!blocked && !Apply(e)) blocked = pointerBlocked = true;
                break;
            case Kind::KeyDown:
            case Kind::KeyUp:
                blocked = std::find(blockedKeys.begin(), blockedKeys.end(), e.id) != blockedKeys.end();
                if (!blocked && !Apply(e)) {
                    blockedKeys.push_back(e.id);
                    blocked = true;
                }
                break;
        }
        if (blocked) waiting.push_back(e);
    }
    // The waiting events become the head of the queue in their old order, ahead of whatever is fed
    // before the next frame.
    queue_.swap(waiting);

    // Measured after all events, so several moves add up: x going 10, 14, 20 gives a delta of 10.
    // Began, Ended and Canceled keep their phase even with a delta.
    for (size_t i = 0; i < live_.size(); ++i) {
        Touch& t = live_[i];
        t.deltaPosition = t.position - livePrevious_[i];
        if (t.phase == TouchPhase::Stationary && t.deltaPosition != Vec2(0)) t.phase = TouchPhase::Moved;
    }
    UpdateMouseTouch();
    Compose();
}

// ---------------------------------------------------------------- game-facing queries

Input* Input::Current() {
    // Null without a current world or without an Input in it; callers have to check.
    World* w = World::Current();
    return w ? w->FindSystem<Input>() : nullptr;
}

int Input::touchCount() { return CurrentSnapshot().touchCount(); }

// Returns a copy, which stays as it is when the next frame changes the snapshot.
Touch Input::GetTouch(int index) {
    const InputSnapshot& s = CurrentSnapshot();
    if (index < 0 || index >= s.touchCount()) {
        Log::Error("input: GetTouch({}) with {} touches", index, s.touchCount());
        return {};
    }
    return s.touches[static_cast<size_t>(index)];
}

// Refers to the snapshot's own list; copy it to keep it past the frame.
const std::vector<Touch>& Input::touches() { return CurrentSnapshot().touches; }
Vec2 Input::mousePosition() { return CurrentSnapshot().pointer.position; }

// The range test comes first, so a button outside 0-2 reads as not pressed, with no log entry.
bool Input::GetMouseButton(int button) { return ValidButton(button) && CurrentSnapshot().pointer.held[button]; }
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && CurrentSnapshot().pointer.down[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && CurrentSnapshot().pointer.up[button]; }

namespace {
// An unknown name yields -1 either way, which the snapshot reads as not pressed; it is logged only
// when there is an Input to remember it.
int KeyIndexFor(std::string_view name) {
    Input* input = Input::Current();
    return input ? input->KeyIndexOrReport(name) : Keys::Index(name);
}
}  // namespace

bool Input::GetKey(std::string_view name) { return CurrentSnapshot().Key(KeyIndexFor(name)); }
bool Input::GetKeyDown(std::string_view name) { return CurrentSnapshot().KeyDown(KeyIndexFor(name)); }
bool Input::GetKeyUp(std::string_view name) { return CurrentSnapshot().KeyUp(KeyIndexFor(name)); }

// Pointer buttons count too, and so does a tap whose finger drives the pointer.
bool Input::anyKeyDown() {
    const InputSnapshot& s = CurrentSnapshot();
    if (std::any_of(s.keyDown.begin(), s.keyDown.end(), [](char c) { return c != 0; })) return true;
    return std::any_of(std::begin(s.pointer.down), std::end(s.pointer.down), [](bool b) { return b; });
}

// Axis names are case-sensitive, unlike key names. The scale is the one Compose() copied, so a
// changed setting counts from the next frame; 25 pixels at 0.1 give 2.5.
float Input::Axis(std::string_view axis) {
    const InputSnapshot& s = snapshot_;
    if (axis == "Mouse X") return s.pointer.delta.x * s.axisScale;
    if (axis == "Mouse Y") return s.pointer.delta.y * s.axisScale;
    auto held = [&](const char* key) { return s.Key(Keys::Index(key)) ? 1.0f : 0.0f; };
    // Opposite keys cancel to 0; RightArrow with D sums to 2 and is clamped to 1.
    if (axis == "Horizontal")
        return std::clamp(held("RightArrow") + held("D") - held("LeftArrow") - held("A"), -1.0f, 1.0f);
    if (axis == "Vertical") return std::clamp(held("UpArrow") + held("W") - held("DownArrow") - held("S"), -1.0f, 1.0f);
    if (std::find(reportedNames_.begin(), reportedNames_.end(), axis) == reportedNames_.end()) {
        reportedNames_.emplace_back(axis);
        Log::Error("input: '{}' is not an axis (Mouse X, Mouse Y, Horizontal, Vertical)", axis);
    }
    return 0;
}

float Input::GetAxis(std::string_view axis) {
    Input* input = Current();
    return input ? input->Axis(axis) : 0.0f;
}

// ---------------------------------------------------------------- screen

namespace Screen {
// Falls back to the same default the Input constructor starts with, so a world without Input and
// one whose size was never set agree.
int Width(const World& world) {
    const Input* input = world.FindSystem<Input>();
    return input ? input->screenWidth() : kDefaultWidth;
}
int Height(const World& world) {
    const Input* input = world.FindSystem<Input>();
    return input ? input->screenHeight() : kDefaultHeight;
}
int width() {
    const World* w = World::Current();
    return w ? Width(*w) : kDefaultWidth;
}
int height() {
    const World* w = World::Current();
    return w ? Height(*w) : kDefaultHeight;
}
}  // namespace Screen

}  // namespace vx
