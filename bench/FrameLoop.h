#pragma once
// Runs one world frame per benchmark iteration and returns the wall-clock
// nanoseconds per frame, for the ns_per_frame counters.
#include "engine/testing/TestWorld.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>

inline double TimeFrames(benchmark::State& state, engine::testing::TestWorld& tw) {
    const auto t0 = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        tw.Frame();
        ++frames;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    return frames > 0 ? ns / double(frames) : 0.0;
}
