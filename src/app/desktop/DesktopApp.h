#pragma once
// The desktop front end's frame loop: window events and input, World::Step with the measured
// frame time, drawing every camera and the screen layer, sound, screenshots.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/desktop/audio/AlAudio.h"
#include "app/desktop/input/SdlGamepad.h"
#include "app/desktop/input/SdlInput.h"
#include "app/desktop/platform/Window.h"
#include "app/desktop/render/Frame.h"
#include "app/desktop/render/RenderScaleControl.h"
#include "app/desktop/render/Renderer.h"
#include "app/desktop/scene/SceneReader.h"

namespace vx {
class World;
}

namespace vx::desktop {

class AlOutput;

struct DesktopOptions {
    WindowSettings window;
    std::string screenshot;     // PNG written once game time reaches screenshotAt
    double screenshotAt = 0;
    float fixedFps = 0;         // > 0: every frame advances exactly 1 / fixedFps
    bool sound = true;
    // Share of the screen's width and height the world is drawn at (the HUD always at full
    // size); 0 picks it by the frame times, to hold 60 frames per second.
    float renderScale = 1;
};

class DesktopApp {
public:
    using FrameBuilder = std::function<void(World&, Renderer&, int width, int height, Frame&)>;

    DesktopApp();
    ~DesktopApp();

    // Opens the window, GL, fonts and sound. False with `error` set when there is no window.
    bool Start(const DesktopOptions& options, std::string& error);
    // The world it shows, feeds and plays; its audio model then plays through OpenAL.
    void Attach(World& world);
    // Reads the frame from the world; the presentation model reader by default.
    void SetFrameBuilder(FrameBuilder builder) { builder_ = std::move(builder); }
    // How a frame advances the game (default World::Step) and when the game is over (default:
    // the world asked to quit).
    void SetStep(std::function<void(float)> step) { step_ = std::move(step); }
    void SetFinished(std::function<bool()> finished) { finished_ = std::move(finished); }
    // Called at a press of a key, a mouse button or a finger: a person is playing.
    void SetOnPlayerInput(std::function<void()> onInput) { onPlayerInput_ = std::move(onInput); }
    // One pass of the loop with this unscaled frame time. False once the game should end.
    bool RunFrame(float unscaledDeltaTime);
    // Runs until the window closes or the game quits; the process exit code.
    int Run();

    Window& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }
    AlAudio& audio() { return audio_; }
    const Frame& frame() const { return frame_; }
    bool screenshotTaken() const { return screenshotTaken_; }

private:
    void PumpEvents();
    void FeedInput();
    void Draw();
    void UpdateScreenSize();
    void MaybeScreenshot();

    World* world_ = nullptr;
    DesktopOptions options_;
    // Torn down in this order before SDL stops: GL objects need their context.
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    AlAudio audio_;
    SdlInput input_;
    SdlGamepad gamepad_;
    RenderScaleControl scaleControl_;
    Frame frame_;
    SceneReader reader_;
    FrameBuilder builder_;
    std::function<void(float)> step_;
    std::function<bool()> finished_;
    std::function<void()> onPlayerInput_;
    AlOutput* output_ = nullptr;  // owned by the world's audio model
    bool sdlStarted_ = false;
    bool minimised_ = false;
    bool unfocused_ = false;         // another window has the keyboard
    bool inBackground_ = false;      // minimised or unfocused, as the engine was told
    bool screenshotKey_ = false;     // F12 went down: a screenshot after this frame
    void UpdateBackground();
    void KeyScreenshot();
    bool closeRequested_ = false;
    bool screenshotTaken_ = false;
    bool failed_ = false;
};

}  // namespace vx::desktop
