#pragma once
// Picks the render scale that holds the frame rate on a machine whose pixels are slow (a software
// renderer, a weak GPU). It looks at the median of a run of frames, so one slow frame (a level
// loading, a hiccup of the system) changes nothing. It remembers what each scale it tried took
// and works out the others from the current one (the pixels' cost goes with the square of the
// scale). A run over the budget moves to the largest scale that fits, or failing that to the
// fastest one known; a run with room to spare moves up a step once the frame it predicts still
// fits. Stretching the picture has a cost of its own, which the measured times catch: a smaller
// scale that turned out slower is not kept. When the current scale's time changes a good deal,
// the load changed and the other measurements are forgotten.
#include <array>
#include <vector>

#include "app/RunOptions.h"

namespace vx::desktop {

class RenderScaleControl {
public:
    static constexpr float kMin = app::kMinRenderScale;
    static constexpr float kStep = 0.05f;  // scales are kept to steps, so buffers change seldom
    static constexpr int kRun = 20;        // frames per decision
    static constexpr int kMemory = 150;    // runs (about 50 s) a scale's measured time holds

    // `frameBudgetMs`: the frame time to stay under (default: 60 frames per second).
    explicit RenderScaleControl(double frameBudgetMs = 1000.0 / 60.0);

    // Notes a frame that took `ms` at scale(); returns the scale for the next one.
    float Update(double ms);
    float scale() const { return Scale(level_); }

private:
    static constexpr int kLevels = 11;  // kMin to 1 in steps
    static float Scale(int level) { return kMin + kStep * float(level); }
    // What a run at `level` takes: as measured lately, else worked out from this run's median.
    double Estimate(int level, double median) const;
    void Decide(double median);

    double target_;  // what a run's median aims at: the budget less a margin for spikes
    int level_ = kLevels - 1;
    long runs_ = 0;
    std::array<double, kLevels> measured_{};
    std::array<long, kLevels> measuredAt_{};  // the run it was measured in; 0: never
    std::vector<double> run_;
};

}  // namespace vx::desktop
