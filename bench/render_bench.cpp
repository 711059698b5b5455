// Drawing a stage-like frame through the headless software renderer: a board,
// a few dozen bevelled cells, markers and a UI with changing text. Reported
// against copying the frame's bytes once, measured in the same process.
#include "content/art/Art.h"
#include "engine/backend/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UI.h"
#include "engine/testing/TestWorld.h"

#include "CopyBaseline.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

// Builds one fixed scene, then times frames of it while a score text and a bar's width change.
// BuildStage fills the world once and hands back pointers to the labels and the bar's transform;
// the timed loop writes through those and calls Frame, which reaches the backend through the
// world's onRender hook. The mean wall time per frame is then divided by the time of one frame
// copy.
constexpr int kWidth = 750, kHeight = 1334;

// One copy of the frame's bytes.
double SecondsPerFrameCopy() {
    // The count is in 4-byte pixels, not bytes: 750 * 1334 = 1,000,500, about 4 MB.
    return SecondsPerCopy(std::size_t(kWidth) * kHeight, 200);
}

// Expects `labels` empty, since it appends and the caller indexes from 0. The pointers it gives
// out belong to objects in `w` and must not be used after it.
void BuildStage(engine::World& w, std::vector<engine::UIText*>& labels, engine::Transform*& timeBar) {
    auto& camObj = w.CreateObject("Main Camera");
    camObj.tag = "MainCamera";
    camObj.transform().localPosition = {5, 8, -10};
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.orthographicSize = 9;
    auto& board = w.CreateObject("board").AddComponent<engine::SpriteRenderer>();
    board.sprite = content::ArtSprite("board");
    board.transform().localPosition = {5, 5, 0};
    for (int i = 0; i < 60; ++i) {
        auto& cell = w.CreateObject("cell").AddComponent<engine::SpriteRenderer>();
        cell.sprite = content::ArtSprite(std::to_string(1 + i % 5) + "_frame");
        cell.sortingOrder = i;
        // Ten columns by six rows, as i / 10 is integer division; i % 3 lifts some cells so they
        // overlap the row above. Cell 37 lands at x 7.5, y 0.5 + 3 + 0.1 = 3.6.
        cell.transform().localPosition = {0.5f + i % 10, 0.5f + i / 10 + (i % 3) * 0.1f, 0};
        cell.transform().localAngle = i % 4 == 0 ? 90.0f : 0.0f;
        if (i % 7 == 0) {
            auto& marker =
                w.CreateObject("warning", cell.gameObjectRef()).AddComponent<engine::SpriteRenderer>();
            marker.sprite = content::ArtSprite("warning");
            // Starts at 100 to stay above the highest cell order, 59.
            marker.sortingOrder = 100 + i;
        }
    }
    auto& canvas = w.CreateObject("Canvas").AddComponent<engine::Canvas>();
    for (int i = 0; i < 4; ++i) {
        auto& obj = w.CreateObject("label", canvas.gameObjectRef());
        obj.transform().localPosition = {0, 600.0f - i * 60, 0};
        obj.AddComponent<engine::UIRect>().size = {600, 60};
        auto& t = obj.AddComponent<engine::UIText>();
        t.fontSize = 44;
        t.outline = i == 0;
        labels.push_back(&t);
    }
    auto& bar = w.CreateObject("time bar", canvas.gameObjectRef());
    bar.transform().localPosition = {-300, -600, 0};
    auto& rect = bar.AddComponent<engine::UIRect>();
    rect.size = {600, 30};
    // Pivot at the left edge, so scaling x shortens the bar from its right end.
    rect.pivot = {0, 0.5f};
    auto& img = bar.AddComponent<engine::UIImage>();
    img.cornerRadius = 15;
    timeBar = &bar.transform();
}

void BM_RenderStageFrame(benchmark::State& state) {
    engine::testing::TestWorld tw;
    engine::SdlBackend backend(engine::BackendOptions{.headless = true, .width = kWidth, .height = kHeight});
    if (!backend.ok()) {
        state.SkipWithError(backend.error().c_str());
        return;
    }
    backend.PumpEvents(tw.world);
    // The lambda holds `backend` by reference, so no frame may run after it is destroyed.
    tw.world.onRender = [&](engine::World& w) { backend.Render(w); };
    std::vector<engine::UIText*> labels;
    engine::Transform* timeBar = nullptr;
    BuildStage(tw.world, labels, timeBar);
    tw.Frame(); // uploads and first text

    int frame = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ++frame;
        labels[0]->text = "$" + std::to_string(frame * 10); // the score counter changes every frame
        labels[1]->text = "STAGE1";
        // Frame 150 gives 0.75; frame 600 wraps to full width, so the scale never reaches zero.
        timeBar->localScale.x = 1.0f - float(frame % 600) / 600.0f;
        tw.Frame();
    }
    const double perFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                            double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["times_frame_copy"] = perFrame / SecondsPerFrameCopy();
    state.counters["fps"] = 1.0 / perFrame;
}
BENCHMARK(BM_RenderStageFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
