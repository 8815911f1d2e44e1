#pragma once
// The SDL2 window with its OpenGL context: resizable, high-DPI aware, F11 full screen.
#include <string>

struct SDL_Window;

namespace vx::desktop {

struct WindowSettings {
    std::string title = "Vexhold";
    int width = 1280, height = 800;  // window size in screen coordinates
    bool fullscreen = false;
    bool vsync = true;
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window with a GL 3.3 core context, else a GL ES 3 one. On failure `error`
    // says why.
    bool Open(const WindowSettings& settings, std::string& error);
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    // Pixels of the framebuffer (differs from the window size on high-DPI screens).
    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
    // Asks the window system for a new size (tests use it to resize).
    void Resize(int width, int height);
    void Swap();
    bool gles() const { return gles_; }
    bool vsync() const { return vsync_; }
    SDL_Window* handle() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool fullscreen_ = false;
    bool vsync_ = false;
};

}  // namespace vx::desktop
