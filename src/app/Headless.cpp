#include "app/FrontEnd.h"
#include "app/Session.h"
#include "app/StartupProfile.h"
#include "engine/Log.h"

namespace vx::app {
namespace {
FrontEnd& WindowSlot() {
    static FrontEnd frontEnd = nullptr;
    return frontEnd;
}
}  // namespace

void SetWindowFrontEnd(FrontEnd frontEnd) { WindowSlot() = frontEnd; }
FrontEnd WindowFrontEnd() { return WindowSlot(); }

int RunHeadless(const RunOptions& options, Json* report) {
    Session session(options);
    if (session.Begin()) {
        const float dt = static_cast<float>(1.0 / options.fps);
        const bool unlimited = !options.frames && !options.seconds;
        while (!session.Finished()) {
            if (unlimited && session.UnscaledSeconds() >= kHeadlessLimitSeconds - 1e-9) {
                Log::Warning("stopped after {} s: give --seconds or --frames for longer runs", kHeadlessLimitSeconds);
                break;
            }
            session.Frame(dt);
            if (session.FramesRun() == 1) {
                StartupProfile::Mark("first frame");
                StartupProfile::Finish(options.profileStartup);
            }
        }
    }
    return session.End(report);
}

}  // namespace vx::app
