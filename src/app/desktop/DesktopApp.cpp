/*
 * Owns the desktop window, renderer, sound and gamepad, and drives a world it doesn't own. Run
 * repeats RunFrame, which drains SDL events, hands the collected input to the world, steps it,
 * draws the result and swaps buffers. Start must succeed before Attach, because Attach reads the
 * window's sizes, and Attach must precede Run, because the frame code uses the world and audio
 * output pointers unchecked. Minimised and unfocused states are folded into one background state
 * that pauses sound and informs the world, but only minimising stops the stepping and drawing.
 */
#include "app/desktop/DesktopApp.h"

#include <SDL.h>

#include <cmath>
#include <thread>

#include "app/ScreenshotPath.h"
#include "app/desktop/EngineBridge.h"
#include "app/desktop/platform/Screenshot.h"
#include "app/desktop/render/UncoveredArea.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/World.h"
#include "engine/input/Gamepad.h"

namespace vx::desktop {

DesktopApp::DesktopApp() : window_(std::make_unique<Window>()), renderer_(std::make_unique<Renderer>()) {}

DesktopApp::~DesktopApp() {
    // The renderer goes while the window it was initialised on still exists, and SDL_Quit comes
    // last, since the window depends on SDL.
    renderer_.reset();
    window_.reset();
    gamepad_.Stop();
    if (sdlStarted_) SDL_Quit();
}

bool DesktopApp::Start(const DesktopOptions& options, std::string& error) {
    options_ = options;
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // The click that brings the window to the front also arrives as a mouse press instead of being
    // swallowed.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    // Set as soon as SDL_Init succeeds, so the destructor still shuts SDL down when a later step
    // of Start fails.
    sdlStarted_ = true;
    gamepad_.Start();
    if (!window_->Open(options.window, error)) return false;
    if (!renderer_->Init(window_->gles())) {
        error = "the OpenGL shaders do not build (see the log)";
        return false;
    }
    // A scale of 0 or less means automatic: it starts at 1 and RunFrame adjusts it from measured
    // frame times.
    renderer_->SetRenderScale(options.renderScale > 0 ? options.renderScale : 1.0f);
    const std::string installed = Paths::InstalledDataPath();
    renderer_->textures().SetSearchFolders({installed, VEXHOLD_GENERATED_DIR, Paths::PersistentDataPath()});
    if (options.sound) {
        audio_.SetClipFolders({VEXHOLD_GENERATED_DIR, installed});
        audio_.Open();
    }
    return true;
}

void DesktopApp::Attach(World& world) {
    world_ = &world;
    output_ = &ConnectAudio(world, audio_);
    UpdateScreenSize();
}

void DesktopApp::UpdateScreenSize() {
    int ww, wh, dw, dh;
    window_->WindowSize(ww, wh);
    // On a high-density screen the drawable has more pixels than the window has units, so input
    // gets both sizes while the world gets the drawable one.
    window_->DrawableSize(dw, dh);
    input_.SetSizes(ww, wh, dw, dh);
    SetScreenSize(*world_, dw, dh);
}

void DesktopApp::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            closeRequested_ = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: UpdateScreenSize(); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised_ = true;
                    UpdateBackground();
                    break;
                // Switching to another window pauses a level as the pause button does; coming
                // back leaves it paused.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    unfocused_ = true;
                    UpdateBackground();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    unfocused_ = false;
                    UpdateBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_EXPOSED:
                    // Some of these events can arrive while the window is still minimised, so the
                    // window's own flag decides. The size is read again because it may have
                    // changed meanwhile.
                    if (minimised_ && !(SDL_GetWindowFlags(window_->handle()) & SDL_WINDOW_MINIMIZED)) {
                        minimised_ = false;
                        UpdateBackground();
                        UpdateScreenSize();
                    }
                    break;
                case SDL_WINDOWEVENT_CLOSE: closeRequested_ = true; break;
                default: break;
            }
        } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
            window_->ToggleFullscreen();
        } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12 && !e.key.repeat) {
            screenshotKey_ = true;
        } else if (gamepad_.Handle(e, world_->GetSystem<Gamepad>())) {
        } else {
            const bool pressed = e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN;
            // The callback runs before the press is passed on, so its listener can react first.
            // Releases and movement reach the input without calling it, and events the gamepad
            // took don't get here.
            if (pressed && onPlayerInput_) onPlayerInput_();
            input_.Handle(e);
        }
    }
}

void DesktopApp::UpdateBackground() {
    const bool background = minimised_ || unfocused_;
    // Acts only on a change: when minimising also takes the focus away, the second event finds the
    // state already set and does nothing.
    if (background == inBackground_) return;
    inBackground_ = background;
    // The engine's input ends every touch and held key itself.
    if (background) input_.Forget();
    audio_.Pause(background);
    world_->SetBackground(background);
}

void DesktopApp::KeyScreenshot() {
    screenshotKey_ = false;
    std::vector<uint8_t> pixels;
    int w, h;
    renderer_->ReadPixels(pixels, w, h);
    const std::string path = app::NewScreenshotPath();
    if (WritePng(path, pixels, w, h)) Log::Info("screenshot: {}", path);
    else Log::Error("screenshot: could not write {}", path);
}

void DesktopApp::FeedInput() { FeedEngineInput(*world_, input_.Take()); }

void DesktopApp::Draw() {
    int w, h;
    window_->DrawableSize(w, h);
    frame_.Clear();
    if (builder_) builder_(*world_, *renderer_, w, h, frame_);
    else reader_.Read(*world_, *renderer_, w, h, frame_);
    renderer_->BeginFrame(w, h);
    // Needs the finished UI list, so it follows the frame's reading and precedes the cameras. The
    // UI is drawn last, over them.
    renderer_->SetUncovered(UncoveredArea(frame_.ui, w, h));
    for (const CameraView& camera : frame_.cameras) renderer_->DrawCamera(frame_.world, camera);
    renderer_->DrawUi(frame_.ui);
}

void DesktopApp::MaybeScreenshot() {
    if (options_.screenshot.empty() || screenshotTaken_) return;
    // The moment is measured in the world's time, and the small margin absorbs rounding in it.
    if (world_->time().time + 1e-9 < options_.screenshotAt) return;
    std::vector<uint8_t> pixels;
    int w, h;
    renderer_->ReadPixels(pixels, w, h);
    if (!WritePng(options_.screenshot, pixels, w, h)) failed_ = true;
    // Set even when writing failed: there is one attempt, and a failure shows in Run's exit code.
    screenshotTaken_ = true;
}

bool DesktopApp::RunFrame(float dt) {
    PumpEvents();
    if (closeRequested_) {
        world_->Quit();  // the game's own way out: quit steps run, preferences are committed
        return false;
    }
    // Events were already drained above, so a restored window is noticed and this same call goes
    // on to a full frame.
    if (minimised_) return true;
    const auto start = std::chrono::steady_clock::now();
    FeedInput();
    world_->time().realTime = double(SDL_GetTicks64()) / 1000.0;
    if (step_) step_(dt);
    else world_->Step(dt);
    Draw();
    // Both kinds of screenshot come before the swap, after which OpenGL leaves the back buffer's
    // contents undefined.
    MaybeScreenshot();
    if (screenshotKey_) KeyScreenshot();
    // With vertical sync the swap waits for the screen, which says nothing about the load.
    auto end = std::chrono::steady_clock::now();
    window_->Swap();
    if (!window_->vsync()) end = std::chrono::steady_clock::now();
    if (options_.renderScale <= 0)
        renderer_->SetRenderScale(
            scaleControl_.Update(std::chrono::duration<double, std::milli>(end - start).count()));
    PlaceListener(*world_, *output_, audio_);
    audio_.Collect();
    // When finished_ is set it alone decides here, and the world's quit request is not consulted.
    return finished_ ? !finished_() : !world_->QuitRequested();
}

int DesktopApp::Run() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (;;) {
        if (minimised_) {
            // With a null event SDL leaves what arrived in the queue for PumpEvents, and the
            // timeout keeps the loop turning about ten times a second.
            SDL_WaitEventTimeout(nullptr, 100);
            if (!RunFrame(0)) break;
            last = Clock::now();  // the time spent minimised is not a frame
            continue;
        }
        const auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // A fixed rate of 30 steps 1/30 s however long the frame really took, and it also skips
        // the sleep below.
        if (options_.fixedFps > 0) dt = 1.0f / options_.fixedFps;
        if (!RunFrame(dt)) break;
        // Without vertical sync, do not spin faster than a screen could show.
        if (!window_->vsync() && options_.fixedFps <= 0 && options_.window.vsync) {
            const auto spent = Clock::now() - now;
            // 8333 microseconds, so a frame that took 3 ms sleeps about 5.3 ms. This applies only
            // when vertical sync was asked for but isn't active.
            const auto budget = std::chrono::microseconds(1000000 / 120);
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    if (!options_.screenshot.empty() && !screenshotTaken_) {
        Log::Error("screenshot: the game ended before {} s; nothing written", options_.screenshotAt);
        failed_ = true;
    }
    return failed_ ? 1 : 0;
}

}  // namespace vx::desktop
