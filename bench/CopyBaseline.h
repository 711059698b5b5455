#pragma once
// The baseline the picture benchmarks report against: the wall-clock seconds of
// copying `words` 32-bit words once, averaged over `rounds` copies in this process.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

inline double SecondsPerCopy(std::size_t words, int rounds) {
    std::vector<std::uint32_t> from(words, 0x12345678u), to(words);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        std::memcpy(to.data(), from.data(), words * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}
