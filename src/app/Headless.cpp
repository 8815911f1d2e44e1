/*
 * Plays a Session without a window, in equal time steps. RunHeadless begins it and runs frames
 * until it is finished, the default time limit is reached or a stop signal was noted; End then
 * gives the return value, even when Begin failed. The slot for a window front end lives here too
 * and stays null until one registers.
 */
#include "app/FrontEnd.h"
#include "app/Session.h"
#include "app/StartupProfile.h"
#include "engine/Log.h"

#include <csignal>

namespace vx::app {
namespace {
// Ctrl-C or a kill ends a headless run between frames, so the quit steps run and the report is written.
volatile std::sig_atomic_t stopSignal = 0;
extern "C" void OnStopSignal(int signal) {
    stopSignal = signal;
    std::signal(signal, SIG_DFL);  // a second one ends the program at once
}

FrontEnd& WindowSlot() {
    static FrontEnd frontEnd = nullptr;
    return frontEnd;
}
}  // namespace

void SetWindowFrontEnd(FrontEnd frontEnd) { WindowSlot() = frontEnd; }
FrontEnd WindowFrontEnd() { return WindowSlot(); }

int RunHeadless(const RunOptions& options, Json* report) {
    Session session(options);
    // Clears a signal left over from an earlier run in the same process.
    stopSignal = 0;
    const auto previousInt = std::signal(SIGINT, OnStopSignal);
    const auto previousTerm = std::signal(SIGTERM, OnStopSignal);
    if (session.Begin()) {
        const float dt = session.FrameTime();
        const bool unlimited = !options.frames && !options.seconds;
        while (!session.Finished()) {
            // The 1e-9 absorbs rounding in the summed time, so 599.9999999999 s counts as 600 and
            // no extra frame runs.
            if (unlimited && session.UnscaledSeconds() >= kHeadlessLimitSeconds - 1e-9) {
                Log::Warning("stopped after {} s: give --seconds or --frames for longer runs", kHeadlessLimitSeconds);
                break;
            }
            if (stopSignal) {
                Log::Warning("stopped by signal {} after {} s", int(stopSignal), session.UnscaledSeconds());
                break;
            }
            session.Frame(dt);
            if (session.FramesRun() == 1) {
                StartupProfile::Mark("first frame");
                StartupProfile::Finish(options.profileStartup);
            }
        }
    }
    // Gives the process its earlier handlers back, also after OnStopSignal has set the default
    // one.
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    return session.End(report);
}

}  // namespace vx::app
