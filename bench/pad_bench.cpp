// The drawing pad on a 1024 x 1024 picture: a stroke step with its upload,
// a cut and a clear, and a whole frame while drawing with the headless renderer.
// Reported against copying the pad's 4 MiB once, measured in the same process.
#include "engine/backend/SdlBackend.h"
#include "engine/input/ScreenTransformGesture.h"
#include "engine/physics/Collider3D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"
#include "game/sketch/PixAccess.h"

#include "CopyBaseline.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

constexpr int kTexels = 1024;
constexpr int kWidth = 750, kHeight = 1334;

// One copy of the pad's 4 MiB.
double SecondsPerPadCopy() {
    return SecondsPerCopy(std::size_t(kTexels) * kTexels, 100);
}

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A 6.6-unit paper of 1024 texels seen by the 750 x 1334 reference camera.
struct PadWorld {
    engine::testing::TestWorld tw;
    PixAccess* pad = nullptr;
    PadWorld() {
        auto& cam = tw.world.CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().localPosition = {0, 0, -10};
        cam.AddComponent<engine::Camera>().orthographicSize = 6.67f;
        auto& paper = tw.world.CreateObject("DrawPlane");
        paper.tag = "DrawPlane";
        auto tex = std::make_shared<engine::Texture>("paper", kTexels, kTexels);
        std::fill(tex->texels.begin(), tex->texels.end(), engine::PackRGBA(255, 255, 255, 255));
        auto& r = paper.AddComponent<engine::SpriteRenderer>();
        r.sprite = engine::MakeSprite("paper", tex, 100);
        r.drawSize = {6.6f, 6.6f};
        paper.AddComponent<engine::MeshCollider>().SetQuad({6.6f, 6.6f});
        pad = &paper.AddComponent<PixAccess>();
        pad->transformGesture = &paper.AddComponent<engine::ScreenTransformGesture>();
        pad->SetEnabled(false);
        pad->SetEnabled(true);
        tw.Frame();
    }
    // A finger going round a circle: each frame a new segment of some 25 texels.
    void StrokeFrame(int i) {
        const float a = float(i) * 0.25f;
        tw.Move(0, {375 + 200 * std::cos(a), 667 + 200 * std::sin(a)});
        tw.Frame();
    }
    // A closed outline for the cut to work on.
    void DrawRing() {
        pad->m_TouchStock.clear();
        for (int i = 0; i <= 64; ++i) {
            const float a = float(i) * 6.2832f / 64;
            const glm::vec2 p{512 + 400 * std::cos(a), 512 + 400 * std::sin(a)};
            if (pad->m_TouchStock.empty())
                pad->Draw(p);
            else
                pad->DrawLine(pad->m_TouchStock.back(), p);
            pad->m_TouchStock.push_back(p);
        }
    }
};

// Runs `work` once per iteration and reports its main-thread CPU time; `prepare`
// runs before each, untimed.
template <class Work, class Prepare> void MeasureCpu(benchmark::State& state, Work work, Prepare prepare) {
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const double t0 = ThreadCpuSeconds();
        work();
        cpu += ThreadCpuSeconds() - t0;
    }
    const double each = cpu / double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["ms_cpu"] = each * 1e3;
    state.counters["times_pad_copy"] = each / SecondsPerPadCopy();
}
template <class Work> void MeasureCpu(benchmark::State& state, Work work) {
    MeasureCpu(state, work, [] {});
}

// One frame of a stroke: the gesture's move, the ray pick, the new segment's
// discs, and the copy of the rows they touched into the working texture.
void BM_StrokeStepWithUpload(benchmark::State& state) {
    PadWorld w;
    w.tw.Down(0, {575, 667});
    w.tw.Frame();
    int i = 0;
    MeasureCpu(state, [&] { w.StrokeFrame(++i); });
    if (w.pad->m_TouchStock.size() < std::size_t(i)) state.SkipWithError("a frame drew nothing");
}
BENCHMARK(BM_StrokeStepWithUpload)->Unit(benchmark::kMillisecond);

// The same frame drawn by the headless software renderer, which also uploads
// the texture to SDL: the whole main-thread cost of a frame while drawing.
// drawn_by_parts is 1 when the frames after the timed ones were drawn by parts.
void BM_DrawingFrameWithRenderer(benchmark::State& state) {
    PadWorld w;
    engine::SdlBackend backend(engine::BackendOptions{.headless = true, .width = kWidth, .height = kHeight});
    if (!backend.ok()) {
        state.SkipWithError(backend.error().c_str());
        return;
    }
    backend.PumpEvents(w.tw.world);
    w.tw.world.onRender = [&](engine::World& world) { backend.Render(world); };
    const bool blank = state.range(0) == 2;
    if (!blank) w.tw.Down(0, {575, 667});
    w.tw.Frame();
    int i = 0;
    const bool moving = state.range(0) == 1 || state.range(0) == 3;
    const bool whole = state.range(0) == 3;
    MeasureCpu(state, [&] {
        if (whole) backend.RedrawWhole();
        if (moving)
            w.StrokeFrame(++i);
        else
            w.tw.Frame();
    });
    int parts = 0;
    for (int k = 0; k < 3; ++k) {
        if (moving)
            w.StrokeFrame(++i);
        else
            w.tw.Frame();
        parts += backend.LastDrawn().whole ? 0 : 1;
    }
    state.counters["drawn_by_parts"] = parts == 3 ? 1 : 0;
}
// Only the part of the frame the new stroke touched is drawn.
BENCHMARK(BM_DrawingFrameWithRenderer)->Unit(benchmark::kMillisecond)->Arg(1);
// The same frames with the finger at rest: nothing to upload, only the drawing.
BENCHMARK(BM_DrawingFrameWithRenderer)->Unit(benchmark::kMillisecond)->Arg(0);
// A pad nothing was drawn on yet: its opaque paper is copied, not blended.
BENCHMARK(BM_DrawingFrameWithRenderer)->Unit(benchmark::kMillisecond)->Arg(2);
// The moving finger's frames drawn whole, as the first frame and any frame after a
// change of scene, size or anything not known is.
BENCHMARK(BM_DrawingFrameWithRenderer)->Unit(benchmark::kMillisecond)->Arg(3);

// OnClickCut through to the end of the job (two frame ends) and the upload in the next frame.
void BM_CutClosedOutline(benchmark::State& state) {
    PadWorld w;
    const std::vector<PixAccess::Color32> white = w.pad->buffer;
    MeasureCpu(
        state,
        [&] {
            w.pad->OnClickCut();
            w.tw.Frame(3);
        },
        [&] {
            w.pad->buffer = white;
            w.DrawRing();
        });
}
BENCHMARK(BM_CutClosedOutline)->Unit(benchmark::kMillisecond);

void BM_Clear(benchmark::State& state) {
    PadWorld w;
    MeasureCpu(state, [&] {
        w.pad->OnClickClear();
        w.tw.Frame(3);
    });
}
BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond);

// Three frames with nothing to do: what the cut and clear figures carry besides their work.
void BM_ThreeIdleFrames(benchmark::State& state) {
    PadWorld w;
    MeasureCpu(state, [&] { w.tw.Frame(3); });
}
BENCHMARK(BM_ThreeIdleFrames)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
