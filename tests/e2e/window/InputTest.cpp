// SDL events to engine input, without a window: coordinates, fingers, keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/desktop/input/SdlInput.h"

namespace vx::desktop::test {
namespace {

using T = InputEvent::Type;

// A which of 0 stands for an ordinary mouse; SDL_TOUCH_MOUSEID marks the mouse events SDL makes
// out of touches.
SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x, e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, from 0 to 1 with y growing downward, not
// as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

SDL_Event Key(bool down, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

// Positions are scaled from window points to drawable pixels and y is flipped: (100, 50) doubles
// to (200, 100), and 800 - 100 gives 700. Of the three events only the first gets through, as the
// touch copy and the release without a press are dropped.
TEST(SdlInput, MouseCoordinatesBecomeDrawablePixelsFromTheBottom) {
    SdlInput input;
    input.SetSizes(640, 400, 1280, 800);  // a high-DPI screen: two pixels per point
    input.Handle(MouseButton(true, 100, 50));
    input.Handle(MouseButton(true, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));  // SDL's copy of a touch
    input.Handle(MouseButton(false, 100, 50, SDL_BUTTON_RIGHT));  // never went down
    const InputFrame f = input.Take();
    ASSERT_EQ(f.events.size(), 1u);
    EXPECT_EQ(f.events[0].type, T::PointerDown);
    EXPECT_EQ(f.events[0].finger, 0);
    EXPECT_FLOAT_EQ(f.events[0].position.x, 200);
    EXPECT_FLOAT_EQ(f.events[0].position.y, 700);
    EXPECT_TRUE(f.pointerActsAsTouch);
}

// SDL's finger ids are mapped to small ones: 77 takes 0 and 91 takes 1; lifting 77 frees 0, which
// 12 then takes. A lift gives a TouchMove before its TouchUp, so five engine events come from four
// SDL events.
TEST(SdlInput, RealFingersTakeTheLowestFreeIdsAndStopTheMouseActingAsOne) {
    SdlInput input;
    input.SetSizes(100, 100, 100, 100);
    input.Handle(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
    input.Handle(Finger(SDL_FINGERDOWN, 91, 0.5f, 0.5f));
    input.Handle(Finger(SDL_FINGERUP, 77, 0.25f, 0.75f));
    input.Handle(Finger(SDL_FINGERDOWN, 12, 0.1f, 0.1f));
    const InputFrame f = input.Take();
    std::vector<std::pair<T, int>> got;
    for (const InputEvent& e : f.events) got.push_back({e.type, e.finger});
    const std::vector<std::pair<T, int>> expected = {
        {T::TouchDown, 0}, {T::TouchDown, 1}, {T::TouchMove, 0}, {T::TouchUp, 0}, {T::TouchDown, 0}};
    EXPECT_EQ(got, expected);
    EXPECT_FLOAT_EQ(f.events[0].position.x, 25);
    // 0.75 of the height from the top is 75 pixels, which is 25 from the bottom.
    EXPECT_FLOAT_EQ(f.events[0].position.y, 25);
    EXPECT_FALSE(f.pointerActsAsTouch);
    input.Handle(Finger(SDL_FINGERUP, 91, 0.5f, 0.5f));
    input.Handle(Finger(SDL_FINGERUP, 12, 0.5f, 0.5f));
    // This frame still carries the lifts and is thrown away; the next one, with no finger down,
    // lets the mouse act as a touch again.
    input.Take();
    EXPECT_TRUE(input.Take().pointerActsAsTouch);
}

TEST(SdlInput, KeysHaveEngineNamesAndRepeatsAreDropped) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    };
    // Escape has two sources, the key itself and the back key. A key without an engine name gives
    // an empty string.
    const Case cases[] = {{SDLK_ESCAPE, "Escape"}, {SDLK_AC_BACK, "Escape"}, {SDLK_LCTRL, "LeftControl"},
                          {SDLK_z, "Z"},           {SDLK_q, "Q"},            {SDLK_1, "Alpha1"},
                          {SDLK_SPACE, "Space"},   {SDLK_F5, "F5"}};
    for (const Case& c : cases) EXPECT_EQ(KeyName(c.key), c.name);
    EXPECT_EQ(KeyName(SDLK_SYSREQ), "");

    SdlInput input;
    input.Handle(Key(true, SDLK_LCTRL));
    input.Handle(Key(true, SDLK_LCTRL, true));
    input.Handle(Key(true, SDLK_F11));  // the window's own key
    input.Handle(Key(false, SDLK_LCTRL));
    const InputFrame f = input.Take();
    // Four key events go in, but the repeat and F11 leave nothing behind, so one press and one
    // release remain.
    ASSERT_EQ(f.events.size(), 2u);
    EXPECT_EQ(f.events[0].type, T::KeyDown);
    EXPECT_EQ(f.events[0].key, "LeftControl");
    EXPECT_EQ(f.events[1].type, T::KeyUp);
}

TEST(SdlInput, ReleaseAllEndsWhatIsHeld) {
    SdlInput input;
    input.SetSizes(100, 100, 100, 100);
    input.Handle(MouseButton(true, 5, 5));
    input.Handle(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    input.Handle(Key(true, SDLK_q));
    // Empties the queue of the presses, so that the next frame holds nothing but what ReleaseAll
    // adds.
    input.Take();
    input.ReleaseAll();
    const InputFrame f = input.Take();
    std::vector<T> types;
    for (const InputEvent& e : f.events) types.push_back(e.type);
    // The order is pointer, fingers, keys. A finger is cancelled rather than lifted, so it does
    // not end as a normal TouchUp.
    EXPECT_EQ(types, (std::vector<T>{T::PointerUp, T::TouchCancel, T::KeyUp}));
    // Nothing is held any more, so a second call adds no events.
    input.ReleaseAll();
    EXPECT_TRUE(input.Take().events.empty());
}

// The right mouse button holds the fire key; with the key itself the fire ends when both let go.
TEST(SdlInput, RightMouseButtonHoldsTheFireKey) {
    struct Step {
        SDL_Event event;
        std::vector<std::string> keyEvents;  // "down"/"up" of LeftControl after this step
    };
    // In the second case the key goes down first, so the button adds no second press; letting go
    // of the key is silent while the button still holds it, and the button's release gives the one
    // "up". The left button never touches the key.
    const std::vector<std::vector<Step>> cases = {
        {{MouseButton(true, 5, 5, SDL_BUTTON_RIGHT), {"down"}}, {MouseButton(false, 5, 5, SDL_BUTTON_RIGHT), {"up"}}},
        {{Key(true, SDLK_LCTRL), {"down"}},
         {MouseButton(true, 5, 5, SDL_BUTTON_RIGHT), {}},
         {Key(false, SDLK_LCTRL), {}},
         {MouseButton(false, 5, 5, SDL_BUTTON_RIGHT), {"up"}}},
        {{MouseButton(true, 5, 5, SDL_BUTTON_LEFT), {}}, {MouseButton(false, 5, 5, SDL_BUTTON_LEFT), {}}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        // A new input for each case, so that nothing held in one carries over into the next.
        SdlInput input;
        input.SetSizes(100, 100, 100, 100);
        for (const Step& step : cases[c]) {
            input.Handle(step.event);
            std::vector<std::string> keys;
            // Taking the frame after each step ties the key events to that step. Pointer events
            // are in it too and are passed over.
            for (const InputEvent& e : input.Take().events)
                if (e.type == T::KeyDown || e.type == T::KeyUp) {
                    EXPECT_EQ(e.key, "LeftControl");
                    keys.push_back(e.type == T::KeyDown ? "down" : "up");
                }
            EXPECT_EQ(keys, step.keyEvents);
        }
    }
    SdlInput input;
    input.Handle(MouseButton(true, 5, 5, SDL_BUTTON_RIGHT));
    input.Take();
    // The right button is held both as a pointer and as the fire key, so releasing everything has
    // to end both.
    input.ReleaseAll();
    std::vector<T> types;
    for (const InputEvent& e : input.Take().events) types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<T>{T::PointerUp, T::KeyUp}));
}

}  // namespace
}  // namespace vx::desktop::test
