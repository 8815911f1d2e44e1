#pragma once
// A scene in a window, in-process: a session runs it as `vexhold` does, from a fresh data
// folder, and the test reaches into the world between frames and sends SDL events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Support.h"
#include "app/Session.h"
#include "app/desktop/DesktopApp.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace vx::desktop::test {

class SessionWindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 640, kHeight = 400;
    static constexpr float kFps = 30;

    // Starts `scene` (a name or a file) in a 640 × 400 window without sound, 30 frames a second.
    void Open(const std::string& scene) {
        Log::SetConsole(false);
        Log::ClearLines();
        app::RunOptions options;
        options.scene = scene;
        options.dataDir = temp.path() + "/data";
        options.seed = 7;
        session = std::make_unique<app::Session>(options);
        ASSERT_TRUE(session->Begin());
        DesktopOptions d;
        d.window.width = kWidth;
        d.window.height = kHeight;
        d.window.vsync = false;
        d.sound = false;
        d.fixedFps = kFps;
        std::string error;
        ASSERT_TRUE(desktop.Start(d, error)) << error;
        desktop.Attach(world());
        desktop.SetStep([this](float dt) { session->Frame(dt); });
        desktop.SetFinished([this] { return session->Finished(); });
    }
    void TearDown() override {
        if (session) session->End();
    }

    World& world() { return session->world(); }
    // One frame; false once the window was closed or the session finished.
    bool Frame() { return desktop.RunFrame(1.0f / kFps); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(Frame());
    }
    // What the last frame drew.
    Image Shot() {
        Image image;
        desktop.renderer().ReadPixels(image.rgba, image.width, image.height);
        return image;
    }

    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    Uint32 WindowId() { return SDL_GetWindowID(desktop.window().handle()); }
    SDL_Event WindowEvent(Uint8 which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = WindowId();
        e.window.event = which;
        return e;
    }
    // A left-button press, release or drag to (x, y), window pixels from the top left.
    SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = WindowId();
            e.motion.x = x, e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = WindowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x, e.button.y = y;
        }
        return e;
    }
    SDL_Event KeyDown(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = WindowId();
        e.key.keysym.sym = key;
        return e;
    }

    TempFolder temp;
    std::unique_ptr<app::Session> session;
    DesktopApp desktop;  // after the session: torn down first, while the world is still there
};

}  // namespace vx::desktop::test
