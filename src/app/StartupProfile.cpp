/*
 * Collects named end times of start-up steps in one shared, locked state and logs them when
 * finished. Start resets it, Mark adds to it and Finish closes it until the next Start.
 */
#include "app/StartupProfile.h"

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace vx::app::StartupProfile {
namespace {

using Clock = std::chrono::steady_clock;

struct Step {
    std::string name;
    Clock::time_point end;
};

// Steps may end on another thread (loading beside the window's start).
struct State {
    std::mutex lock;
    bool started = false, finished = false;
    Clock::time_point start;
    std::vector<Step> steps;
};

State& Get() {
    static State state;
    return state;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

void Start() {
    State& s = Get();
    std::lock_guard guard(s.lock);
    s.started = true;
    s.finished = false;
    s.start = Clock::now();
    s.steps.clear();
}

void Mark(std::string_view step) {
    State& s = Get();
    // Read before taking the lock, so that waiting for another thread does not lengthen the step.
    const Clock::time_point now = Clock::now();
    std::lock_guard guard(s.lock);
    if (s.finished) return;
    // Without Start the first mark is itself the zero point, so its step shows 0 ms.
    if (!s.started) {
        s.started = true;
        s.start = now;
    }
    s.steps.push_back({std::string(step), now});
}

void Finish(bool log) {
    State& s = Get();
    std::lock_guard guard(s.lock);
    // Only the first Finish can log; a repeated one does nothing.
    if (s.finished) return;
    s.finished = true;
    if (!log) return;
    Clock::time_point previous = s.start;
    for (const Step& step : s.steps) {
        // Steps on other threads overlap: their own time runs from the mark before them in time.
        Log::Info("start-up: {:7.1f} ms  {:6.1f} ms  {}", Ms(step.end - s.start), Ms(step.end - previous), step.name);
        if (step.end > previous) previous = step.end;
    }
}

// Measures to the mark added last, and gives 0 when there is none.
double TotalMs() {
    State& s = Get();
    std::lock_guard guard(s.lock);
    return s.steps.empty() ? 0.0 : Ms(s.steps.back().end - s.start);
}

}  // namespace vx::app::StartupProfile
