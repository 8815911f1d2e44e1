/*
 * Times each frame with its own clock readings, because percentiles need the single samples and
 * not the library's average.
 */
#include "FrameTimes.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

void TimeFrames(benchmark::State& state, const std::function<void()>& frame, const std::function<void()>& between) {
    std::vector<double> micros;
    // Reserved up front so that the vector does not regrow between frames.
    micros.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        // An empty function tests false, which also skips the pause and resume.
        if (between) {
            state.PauseTiming();
            between();
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        frame();
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    // Multiplying first keeps the integer index exact: 600 samples give 570.
    state.counters["p95_us"] = micros[micros.size() * 95 / 100];
}

}  // namespace bench
