#pragma once
// The frame-timing loop of the frame benchmarks: one frame an iteration, each timed on its own.
#include <benchmark/benchmark.h>

#include <functional>

namespace bench {

// Runs the benchmark's iterations, calling `frame` once in each, and sets the counters median_us
// and p95_us: the median and the 95th percentile of the time one call of `frame` takes.
// `between`, when given, runs before each frame with the benchmark's timer paused.
void TimeFrames(benchmark::State& state, const std::function<void()>& frame,
                const std::function<void()>& between = {});

}  // namespace bench
