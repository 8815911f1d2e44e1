#include "app/desktop/render/RenderScaleControl.h"

#include <algorithm>
#include <cmath>

namespace vx::desktop {

RenderScaleControl::RenderScaleControl(double frameBudgetMs) : target_(frameBudgetMs * 0.85) {
    run_.reserve(kRun);
}

double RenderScaleControl::Estimate(int level, double median) const {
    if (measuredAt_[size_t(level)] > 0 && runs_ - measuredAt_[size_t(level)] < kMemory) return measured_[size_t(level)];
    const double ratio = double(Scale(level)) / double(Scale(level_));
    return median * ratio * ratio;
}

float RenderScaleControl::Update(double ms) {
    if (!std::isfinite(ms) || ms < 0) return scale();
    run_.push_back(ms);
    if (int(run_.size()) < kRun) return scale();
    std::nth_element(run_.begin(), run_.begin() + kRun / 2, run_.end());
    const double median = run_[kRun / 2];
    run_.clear();
    ++runs_;
    // The same scale a good deal faster or slower than before: the load changed (another
    // program started or stopped), and what the others took no longer holds.
    const double before = measured_[size_t(level_)];
    if (measuredAt_[size_t(level_)] > 0 && (median < before * 0.75 || median > before * 1.33)) measuredAt_.fill(0);
    measured_[size_t(level_)] = median;
    measuredAt_[size_t(level_)] = runs_;
    Decide(median);
    return scale();
}

void RenderScaleControl::Decide(double median) {
    if (median <= target_) {
        // Up a step only with a margin, so that it does not swing back.
        if (level_ + 1 < kLevels && Estimate(level_ + 1, median) < target_ * 0.9) ++level_;
        return;
    }
    for (int level = kLevels - 1; level >= 0; --level)
        if (level != level_ && Estimate(level, median) <= target_) {
            level_ = level;
            return;
        }
    // Nothing fits: the fastest known, if it is clearly faster; the larger of two alike.
    int fastest = kLevels - 1;
    for (int level = kLevels - 2; level >= 0; --level)
        if (Estimate(level, median) < Estimate(fastest, median) * 0.95) fastest = level;
    level_ = fastest;
}

}  // namespace vx::desktop
