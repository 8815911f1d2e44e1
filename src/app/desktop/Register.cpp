// Puts the window in front of the command line when the front end is linked in.
#include <cstdio>

#include "app/FrontEnd.h"
#include "app/Session.h"
#include "app/desktop/DesktopApp.h"
#include "engine/Log.h"
#include "engine/scene/SceneFiles.h"
#include "game/core/PrefKeys.h"

#include <filesystem>

namespace vx::desktop {
namespace {

// Until the game's own start-up scenes exist the build order starts at the engine demo; the
// window then opens the first level when there is one, else its own test scene.
void ChooseScene(app::RunOptions& options) {
    if (!options.scene.empty()) return;
    const SceneFiles::BuildOrder order = SceneFiles::ReadBuildOrder();
    if (!order.scenes.empty() && order.scenes.front() != "EngineDemo") return;
    std::error_code ec;
    for (const char* scene : {"Level1", "WindowDemo"})
        if (std::filesystem::exists(SceneFiles::ScenePath(scene), ec)) {
            options.scene = scene;
            return;
        }
}

// The command line's render scale, else the stored one; a stored value out of range is reported
// and the world drawn at full size.
float RenderScale(const app::RunOptions& o) {
    if (o.renderScale) return *o.renderScale;
    const float stored = game::Pref::renderScale.Get();
    if (app::ValidRenderScale(stored)) return stored;
    Log::Error("preferences: renderScale {} is neither 0 (automatic) nor from {} to 1; drawing at full size",
               stored, app::kMinRenderScale);
    return 1;
}

DesktopOptions ToDesktop(const app::RunOptions& o) {
    DesktopOptions d;
    d.window.width = o.width;
    d.window.height = o.height;
    d.window.fullscreen = o.fullscreen;
    d.window.vsync = o.vsync;
    d.sound = o.sound;
    d.screenshot = o.screenshot;
    d.screenshotAt = o.screenshotAt;
    d.fixedFps = o.fixedStep ? float(o.fps) : 0.0f;
    d.renderScale = RenderScale(o);
    return d;
}

int RunWindow(const app::RunOptions& given) {
    app::RunOptions options = given;
    ChooseScene(options);
    app::Session session(options);
    if (!session.Begin()) return session.End();
    DesktopApp desktop;
    std::string error;
    if (!desktop.Start(ToDesktop(options), error)) {
        std::fprintf(stderr, "vexhold: %s\n", error.c_str());
        std::fprintf(stderr, "vexhold: no window could be opened; is a display available? "
                             "(--headless runs without one)\n");
        session.End();
        return 3;
    }
    desktop.Attach(session.world());
    desktop.SetStep([&](float dt) { session.Frame(dt); });
    desktop.SetFinished([&] { return session.Finished(); });
    // The bot of --autoplay plays until a person touches a control.
    desktop.SetOnPlayerInput([&] {
        if (app::Autoplay* bot = session.bot()) bot->HandBack();
    });
    const int windowCode = desktop.Run();
    // The world goes first: its sounds stop through the output while the device is still open.
    const int sessionCode = session.End();
    return windowCode != 0 ? windowCode : sessionCode;
}

const bool kRegistered = (app::SetWindowFrontEnd(&RunWindow), true);

}  // namespace
}  // namespace vx::desktop
