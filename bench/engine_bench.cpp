// One frame of a world the size of a stage: 100 objects with three components
// each (300 in all) and 20 routines, against a baseline of the same number of
// plain virtual calls made in this process.
#include "FrameLoop.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/testing/TestWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int kObjects = 100;
constexpr int kRoutines = 20;

struct Mover : Component {
    void Update() override { transform().localPosition.y -= 0.2f * Time::deltaTime(); }
};

struct Ticker : Component {
    int ticks = 0;
    void Update() override { ++ticks; }
    static Routine Loop(Ticker* self) {
        for (;;) {
            co_await NextFrame{};
            ++self->ticks;
            co_await EndOfFrame{};
        }
    }
};

void BuildStageSizedWorld(World& w) {
    std::vector<Ticker*> tickers;
    for (int i = 0; i < kObjects; ++i) {
        GameObject& o = w.CreateObject("block");
        o.transform().localPosition = {float(i % 10), float(i / 10), 0};
        o.AddComponent<Mover>();
        tickers.push_back(&o.AddComponent<Ticker>());
        o.AddComponent<Collider2D>();
    }
    for (int i = 0; i < kRoutines; ++i)
        tickers[std::size_t(i)]->StartCoroutine(Ticker::Loop(tickers[std::size_t(i)]));
}

// The baseline: the same count of virtual update calls on plain objects.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainCounter final : PlainBase {
    int ticks = 0;
    void Update() override { ++ticks; }
};

double g_baselineNs = 0;

void BM_PlainUpdates(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> items;
    for (int i = 0; i < 3 * kObjects + kRoutines; ++i)
        items.push_back(std::make_unique<PlainCounter>());
    const auto t0 = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        for (auto& p : items)
            p->Update();
        benchmark::ClobberMemory();
        ++frames;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    g_baselineNs = ns / double(frames);
    state.counters["ns_per_frame"] = g_baselineNs;
}
BENCHMARK(BM_PlainUpdates);

void BM_EngineFrame(benchmark::State& state) {
    engine::testing::TestWorld tw;
    BuildStageSizedWorld(tw.world);
    tw.Frame(); // starts run once
    const double perFrame = TimeFrames(state, tw);
    state.counters["ns_per_frame"] = perFrame;
    if (g_baselineNs > 0) state.counters["x_baseline"] = perFrame / g_baselineNs;
}
BENCHMARK(BM_EngineFrame);

} // namespace

BENCHMARK_MAIN();
