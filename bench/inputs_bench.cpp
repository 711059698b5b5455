// Outside input of the worst shapes within the file limits, against a copy of the same
// bytes in this process: content files of many small values, and pictures whose header
// declares far more than the file holds. Each should cost a small multiple of the copy.
#include "CopyBaseline.h"
#include "content/ContentError.h"
#include "content/StageFiles.h"
#include "engine/picture/PngDecode.h"
#include "engine/picture/PngFile.h"
#include "engine/picture/Texture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Repeated(const std::string& item, std::size_t n) {
    std::string out;
    out.reserve((item.size() + 1) * n);
    for (std::size_t i = 0; i < n; ++i)
        out += (i ? "," : "") + item;
    return out;
}

void ReportAgainstCopy(benchmark::State& state, std::size_t bytes, double seconds, std::int64_t runs) {
    const double copy = SecondsPerCopy((bytes + 3) / 4, 20);
    state.counters["ms"] = 1e3 * seconds / double(runs);
    state.counters["x_copy"] = seconds / double(runs) / copy;
}

template <class F> void Timed(benchmark::State& state, std::size_t bytes, F&& run) {
    const auto t0 = std::chrono::steady_clock::now();
    std::int64_t runs = 0;
    for (auto _ : state) {
        run();
        ++runs;
    }
    ReportAgainstCopy(state, bytes,
                      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), runs);
}

// 1.3 million empty objects: 3.9 MB, under the file limit, far over the value limit.
void BM_ContentOfManyObjectsIsRefused(benchmark::State& state) {
    const std::string text = R"({ "blocks": [)" + Repeated("{}", 1'300'000) + "] }";
    Timed(state, text.size(), [&] {
        try {
            content::ParseBlocks(text, "blocks.json");
        } catch (const content::ContentError&) {
        }
    });
}
BENCHMARK(BM_ContentOfManyObjectsIsRefused)->Unit(benchmark::kMillisecond);

// As many empty objects as the value limit lets in, beside one block: read whole.
void BM_ContentAtTheValueLimitIsRead(benchmark::State& state) {
    const std::string text =
        R"({ "extra": [)" + Repeated("{}", content::ContentLimits::kValues - 13) +
        R"(], "blocks": [ { "id": "bar", "weight": "2", "cells": [[0, 0], [1, 0]] } ] })";
    Timed(state, text.size(), [&] { benchmark::DoNotOptimize(content::ParseBlocks(text, "blocks.json")); });
}
BENCHMARK(BM_ContentAtTheValueLimitIsRead)->Unit(benchmark::kMillisecond);

// A picture of 1024 x 1024 random texels, encoded and decoded again.
void BM_PngDecode(benchmark::State& state) {
    engine::Texture tex("noise", 1024, 1024);
    std::uint32_t x = 1;
    for (auto& t : tex.texels)
        t = x = x * 1664525u + 1013904223u;
    const std::string path = (std::filesystem::temp_directory_path() / "ballast-bench-noise.png").string();
    std::string error;
    if (!engine::SavePng(path, tex, error)) return state.SkipWithError(error.c_str());
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(path);
    Timed(state, tex.texels.size() * 4, [&] {
        engine::Texture out;
        std::string why;
        benchmark::DoNotOptimize(engine::DecodePng(bytes, {}, out, why));
    });
}
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);

// 69 bytes declaring 65535 x 65535 texels: refused from the header, against a copy of
// the texels it declares being what reading it once cost.
void BM_PngDeclaringAHugeSizeIsRefused(benchmark::State& state) {
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xff\xff\0\0\xff\xff\x08\x06\0\0\0\0\0\0\0"
                          "\0\0\0\0IEND\xae\x42\x60\x82",
                          45);
    Timed(state, png.size(), [&] {
        engine::Texture out;
        std::string why;
        benchmark::DoNotOptimize(engine::DecodePng(png, {}, out, why));
    });
}
BENCHMARK(BM_PngDeclaringAHugeSizeIsRefused);

} // namespace

BENCHMARK_MAIN();
