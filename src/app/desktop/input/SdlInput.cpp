/*
 * Collects SDL mouse, touch and key events into a frame of engine events that Take hands over.
 * SetSizes has to be kept current, since positions are scaled and flipped with the sizes it
 * stored. Handle remembers which buttons, fingers and keys are down, so repeated or unmatched
 * events are dropped and ReleaseAll can end what is still held. The right button and left Control
 * are merged into one fire key, whose events come from UpdateFireKey alone.
 */
#include "app/desktop/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>

namespace vx::desktop {

namespace {
constexpr const char* kFireKey = "LeftControl";
}  // namespace

// Letters, digits and F1 to F12 are consecutive codes in SDL, so the offset gives the name: SDLK_c
// is 'A' + 2, "C", and SDLK_F5 is 1 + 4, "F5".
std::string KeyName(int32_t k) {
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, char('A' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return "Alpha" + std::string(1, char('0' + (k - SDLK_0)));
    if (k >= SDLK_F1 && k <= SDLK_F12) return "F" + std::to_string(1 + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE: return "Escape";
        case SDLK_AC_BACK: return "Escape";  // the phone's back key
        case SDLK_LCTRL: return "LeftControl";
        case SDLK_RCTRL: return "RightControl";
        case SDLK_LSHIFT: return "LeftShift";
        case SDLK_RSHIFT: return "RightShift";
        case SDLK_LALT: return "LeftAlt";
        case SDLK_RALT: return "RightAlt";
        case SDLK_SPACE: return "Space";
        case SDLK_RETURN: return "Return";
        case SDLK_KP_ENTER: return "KeypadEnter";
        case SDLK_TAB: return "Tab";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_UP: return "UpArrow";
        case SDLK_DOWN: return "DownArrow";
        case SDLK_LEFT: return "LeftArrow";
        case SDLK_RIGHT: return "RightArrow";
        case SDLK_PAGEUP: return "PageUp";
        case SDLK_PAGEDOWN: return "PageDown";
        case SDLK_HOME: return "Home";
        case SDLK_END: return "End";
        case SDLK_DELETE: return "Delete";
        case SDLK_MINUS: return "Minus";
        case SDLK_EQUALS: return "Equals";
        case SDLK_KP_PLUS: return "KeypadPlus";
        case SDLK_KP_MINUS: return "KeypadMinus";
        default: return {};
    }
}

void SdlInput::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    // Sizes of at least 1 keep FromWindow from dividing by zero.
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    drawableWidth_ = std::max(1, drawableWidth);
    drawableHeight_ = std::max(1, drawableHeight);
}

// Scales to pixels and flips y. With an 800 x 600 window and a 1600 x 1200 drawable, (100, 50)
// becomes (200, 1200 - 100) = (200, 1100).
Vec2 SdlInput::FromWindow(float x, float y) const {
    const float sx = float(drawableWidth_) / float(windowWidth_), sy = float(drawableHeight_) / float(windowHeight_);
    return {x * sx, float(drawableHeight_) - y * sy};
}

// SDL gives touches as fractions of the window with y down, so no window size is needed: (0.25,
// 0.25) on 1600 x 1200 becomes (400, 900).
Vec2 SdlInput::FromNormalised(float x, float y) const {
    return {x * float(drawableWidth_), (1.0f - y) * float(drawableHeight_)};
}

// Tries ids upwards from 0. With 0 and 1 held and 0 lifted, the next finger gets 0 again. The loop
// ends because a finite set of held ids leaves a gap or a next number.
int SdlInput::FreeFinger() const {
    for (int id = 0;; ++id) {
        bool used = false;
        for (const auto& [sdl, engine] : fingers_) used = used || engine == id;
        if (!used) return id;
    }
}

void SdlInput::Push(InputEvent::Type type, int finger, Vec2 p, std::string key) {
    frame_.events.push_back({type, finger, p, std::move(key)});
}

void SdlInput::Handle(const SDL_Event& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // SDL's copy of a touch
            pointer_ = FromWindow(float(e.motion.x), float(e.motion.y));
            Push(T::PointerMove, 0, pointer_);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            if (button < 0) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // The position is updated even when the button event itself is dropped below.
            pointer_ = FromWindow(float(e.button.x), float(e.button.y));
            // Drops an up whose down was already ended by ReleaseAll or Forget; without this the
            // engine would see a second release.
            if (buttons_[button] == down) break;
            buttons_[button] = down;
            Push(down ? T::PointerDown : T::PointerUp, button, pointer_);
            // The pointer event goes out first, then the fire key changes if Control isn't already
            // holding it.
            if (button == 1) UpdateFireKey();
            break;
        }
        case SDL_FINGERDOWN: {
            if (fingers_.count(e.tfinger.fingerId)) break;
            const int id = FreeFinger();
            fingers_[e.tfinger.fingerId] = id;
            Push(T::TouchDown, id, FromNormalised(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it != fingers_.end()) Push(T::TouchMove, it->second, FromNormalised(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) break;
            // The final position is sent as a move first, so travel since the last motion event
            // isn't lost.
            Push(T::TouchMove, it->second, FromNormalised(e.tfinger.x, e.tfinger.y));
            Push(T::TouchUp, it->second, FromNormalised(e.tfinger.x, e.tfinger.y));
            fingers_.erase(it);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            const std::string name = KeyName(e.key.keysym.sym);
            if (name.empty() || name == "F11") break;  // F11 belongs to the window
            const bool down = e.type == SDL_KEYDOWN;
            // A name not seen before starts as false, so a lone key up is dropped here.
            if (keysHeld_[name] == down) break;
            keysHeld_[name] = down;
            if (name == kFireKey) UpdateFireKey();
            else Push(down ? T::KeyDown : T::KeyUp, 0, pointer_, name);
            break;
        }
        default: break;
    }
    // Checked after each event and cleared only by Take, so a tap that starts and ends within one
    // frame still keeps the mouse from acting as finger 0 in that frame.
    if (!fingers_.empty()) frame_.pointerActsAsTouch = false;
}

void SdlInput::ReleaseAll() {
    using T = InputEvent::Type;
    for (int b = 0; b < 3; ++b)
        if (buttons_[b]) {
            buttons_[b] = false;
            Push(T::PointerUp, b, pointer_);
        }
    for (const auto& [sdl, id] : fingers_) Push(T::TouchCancel, id, pointer_);
    fingers_.clear();
    for (auto& [name, held] : keysHeld_)
        if (held) {
            held = false;
            // The fire key is skipped because the right button may share it; UpdateFireKey sends
            // its single release once both sources are cleared.
            if (name != kFireKey) Push(T::KeyUp, 0, pointer_, name);
        }
    UpdateFireKey();
}

// Sends an event only when the combined state changes. Control down sends KeyDown, right button
// down and Control up send nothing, and right button up sends KeyUp.
void SdlInput::UpdateFireKey() {
    const bool held = keysHeld_[kFireKey] || buttons_[1];
    if (held == fireHeld_) return;
    fireHeld_ = held;
    Push(held ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, 0, pointer_, kFireKey);
}

// Events already queued stay for the next Take. A key still physically down stays unknown until
// pressed anew, as its repeats and its later release are ignored.
void SdlInput::Forget() {
    for (bool& b : buttons_) b = false;
    fingers_.clear();
    keysHeld_.clear();
    fireHeld_ = false;
}

InputFrame SdlInput::Take() {
    InputFrame out = std::move(frame_);
    // A moved-from vector has no guaranteed content, so the frame is reset explicitly.
    frame_ = {};
    // A finger resting without events still counts as down in the new frame.
    frame_.pointerActsAsTouch = fingers_.empty();
    return out;
}

}  // namespace vx::desktop
