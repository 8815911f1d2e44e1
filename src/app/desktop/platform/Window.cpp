/*
 * Creates the SDL window and its GL context, preferring desktop GL 3.3 core and falling back to GL
 * ES 3.0. Open must succeed before the other methods are used, and it leaves the context current
 * on the calling thread. If it fails halfway, the destructor still frees what was made.
 */
#include "app/desktop/platform/Window.h"

#include <SDL.h>

#include "app/StartupProfile.h"
#include "engine/Log.h"

namespace vx::desktop {
namespace {

// SDL reads these attributes when the context is created, so each attempt sets all three again.
void* TryContext(SDL_Window* window, int profile, int major, int minor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    return SDL_GL_CreateContext(window);
}

}  // namespace

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

bool Window::Open(const WindowSettings& settings, std::string& error) {
    // Buffer attributes have to be set before the window exists, as SDL picks its pixel format
    // from them.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, flags);
    if (!window_) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    fullscreen_ = settings.fullscreen;
    app::StartupProfile::Mark("window");
    context_ = TryContext(window_, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3);
    if (!context_) {
        // Saved now because the second attempt can overwrite SDL's error text; the message reports
        // why desktop GL failed.
        const std::string coreError = SDL_GetError();
        context_ = TryContext(window_, SDL_GL_CONTEXT_PROFILE_ES, 3, 0);
        if (!context_) {
            error = "cannot create an OpenGL 3.3 or OpenGL ES 3 context: " + coreError;
            return false;
        }
        gles_ = true;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // True only when vsync was asked for and the driver accepted it.
    vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    // Turned off explicitly, since a driver may start with it on.
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    SDL_SetWindowMinimumSize(window_, 160, 100);
    return true;
}

void Window::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("window: full screen switch failed: {}", SDL_GetError());
        // Flipped back so the flag matches the window and the next toggle tries the same switch
        // again.
        fullscreen_ = !fullscreen_;
    }
}

// Pixels, which on a high-DPI display can exceed WindowSize: 800 units at scale 2 are 1600 pixels.
void Window::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }
void Window::WindowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }
void Window::Resize(int width, int height) { SDL_SetWindowSize(window_, width, height); }
void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace vx::desktop
