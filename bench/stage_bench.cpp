// One frame of the stage scene in its steady state: every block of the stage
// with the most blocks resting on the board. The blocks get there as a
// player puts them: picked, dragged over the board and dropped through the
// pointer path, one at a time, each into the lowest place that fits. Once the
// last one rests the stage ends; its line effect and labels are let finish,
// then the controller's end routine (which would leave for the result scene)
// is stopped, so the full board stays. What is measured is every block's
// per-frame fall check, support and weight queries, scale, draw-order and
// depth steps, the controller's frame step, the animators and the rest of
// the engine's frame.
#include "FrameLoop.h"
#include "content/Content.h"
#include "content/StageData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "game/flow/GameManager.h"
#include "game/stage/StageControl.h"
#include "game/stage/blockbase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

constexpr double kFrameBudgetNs = 1e9 / 60.0;

std::size_t LargestStage() {
    const std::vector<GameDatas>& stages = content::LoadedStages();
    std::size_t best = 0;
    for (std::size_t i = 1; i < stages.size(); ++i)
        if (stages[i].m_Block.size() > stages[best].m_Block.size()) best = i;
    return best;
}

template <class Pred>
void FrameUntil(engine::testing::TestWorld& tw, Pred done, int limit, const char* what) {
    for (int i = 0; i < limit && !done(); ++i)
        tw.Frame();
    if (!done()) throw std::runtime_error(what);
}

glm::vec2 Screen(const StageControl& stage, glm::vec2 world) {
    const glm::vec3 s = stage.m_MainCamera->WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
}

bool Resting(const blockbase& b) {
    return b.m_Mode == eBlockJobMode::eMODE_FREEDOWN && b.m_Stoping;
}

// Where a block's root would land when dropped with its root in column x:
// the column heights of the board decide. Returns false when it does not fit
// below the top row (kept free, so no support query reaches past the board).
struct Landing {
    int x = 0;
    int rootY = 0;
    int startY = 0; // the root's row when it is let go, top cell in the row under the top
};

bool BestLanding(const StageControl& stage, const blockbase& b, Landing& out) {
    const glm::vec3 root = b.transform().position();
    std::vector<glm::ivec2> offsets;
    int maxDy = 0;
    for (const engine::GameObjectRef& cell : b.m_HitCheckData.m_Positions) {
        const glm::vec3 c = cell->transform().position();
        const glm::ivec2 o{int(std::floor(c.x - root.x)), int(std::floor(c.y - root.y))};
        offsets.push_back(o);
        maxDy = std::max(maxDy, o.y);
    }
    std::vector<int> height(std::size_t(stage.tX_SIZE), 0);
    for (int y = 0; y < stage.tY_SIZE; ++y)
        for (int x = 0; x < stage.tX_SIZE; ++x)
            if (stage.m_BoxHit[std::size_t(y)].xdata[std::size_t(x)] != -1) height[std::size_t(x)] = y + 1;

    const int topAllowed = stage.tY_SIZE - 2;
    bool found = false;
    for (int x = -stage.tX_SIZE; x < stage.tX_SIZE; ++x) {
        bool inside = true;
        int rootY = 0;
        for (const glm::ivec2& o : offsets) {
            const int col = x + o.x;
            if (col < 0 || col >= stage.tX_SIZE) {
                inside = false;
                break;
            }
            rootY = std::max(rootY, height[std::size_t(col)] - o.y);
        }
        if (!inside || rootY + maxDy > topAllowed) continue;
        if (!found || rootY + maxDy < out.rootY + maxDy ||
            (rootY + maxDy == out.rootY + maxDy && rootY < out.rootY)) {
            out = {x, rootY, topAllowed - maxDy};
            found = true;
        }
    }
    return found;
}

// Picks the block under a cell of an unplaced block, drags it over its best
// landing place, lets go and waits until it rests.
void DropOne(engine::testing::TestWorld& tw, StageControl& stage, int finger) {
    const blockbase* target = nullptr;
    for (const StageControl::tObjectRecord& rec : stage.m_BornObjects)
        if (rec.m_Scr && !Resting(*rec.m_Scr)) target = rec.m_Scr.get();
    if (!target || target->m_HitCheckData.m_Positions.empty())
        throw std::runtime_error("no block left to drop");
    // Where its first cell is drawn: a waiting block is drawn small about its pivot.
    const glm::vec3 cell = target->m_BaseFrame->transform().position();
    tw.Down(finger, Screen(stage, {cell.x, cell.y}));
    tw.Frame();
    if (!stage.getscr) throw std::runtime_error("the press picked no block");
    blockbase& held = *stage.getscr;
    Landing landing;
    if (!BestLanding(stage, held, landing)) throw std::runtime_error("a block does not fit on the board");
    const glm::vec2 over{float(landing.x) + 0.5f, float(landing.startY) + 0.5f};
    tw.Move(finger, Screen(stage, over));
    tw.Frame();
    tw.Up(finger, Screen(stage, over));
    tw.Frame();
    if (held.m_Mode != eBlockJobMode::eMODE_FREEDOWN) throw std::runtime_error("the drop missed the board");
    auto rests = [&held] { return held.m_Stoping; };
    FrameUntil(tw, rests, 200, "a dropped block never came to rest");
    // A completed row plays its effect first; presses wait for it.
    auto unlocked = [&stage] { return !stage.m_LineLock; };
    FrameUntil(tw, unlocked, 600, "the line effect never ended");
}

// The stage with the most blocks, every block resting on the board.
StageControl& BuildFullBoard(engine::testing::TestWorld& tw) {
    content::RegisterScenes(tw.world);
    tw.world.LoadSceneAsync("Title");
    auto managerReady = [] { return GameManager::isInstance() && GameManager::Instance()->Initialize(); };
    FrameUntil(tw, managerReady, 60, "the game manager did not start");
    GameManager::Instance()->GlobalParamTable(GameManager::STAGE_NUMBER, std::int32_t(LargestStage()));
    tw.world.Send("Title", "OnClickScreen");
    auto stageShown = [] {
        const StageControl* s = engine::World::current().FindObjectOfType<StageControl>();
        return s && s->m_ActiveStartMessage;
    };
    FrameUntil(tw, stageShown, 120, "the stage did not start");
    StageControl& stage = *engine::World::current().FindObjectOfType<StageControl>();
    tw.world.Send("StageControl", "TouchStartPanel");
    tw.Frame(2); // the blocks' first-frame set-up collects their cells; the timer starts
    for (int finger = 1; !std::all_of(stage.m_BornObjects.begin(), stage.m_BornObjects.end(),
                                      [](const auto& rec) { return rec.m_Scr && Resting(*rec.m_Scr); });
         ++finger)
        DropOne(tw, stage, finger);
    auto ended = [&stage] { return stage.m_AllEndFlag && !stage.m_LineLock; };
    FrameUntil(tw, ended, 200, "the full board did not end the stage");
    stage.StopAllCoroutines();
    tw.Frame(150); // flying labels land, scale animations and damage loops settle
    if (tw.world.activeSceneName() != "Stage02") throw std::runtime_error("the stage scene was left");
    engine::Log::Clear();
    return stage;
}

void BM_StageFrameAllBlocksResting(benchmark::State& state) {
    engine::testing::TestWorld tw;
    engine::Ref<StageControl> stage;
    try {
        stage = engine::Ref<StageControl>(&BuildFullBoard(tw));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const std::size_t blocks = stage->m_BornObjects.size();
    const std::size_t logBefore = engine::Log::Lines().size() + engine::Log::Dropped();
    const double perFrame = TimeFrames(state, tw);
    const bool stillFull =
        stage && std::all_of(stage->m_BornObjects.begin(), stage->m_BornObjects.end(),
                             [](const auto& rec) { return rec.m_Scr && Resting(*rec.m_Scr); });
    if (!stillFull) state.SkipWithError("the board did not stay full while measured");
    state.counters["blocks"] = double(blocks);
    state.counters["ns_per_frame"] = perFrame;
    state.counters["pct_of_60fps_frame"] = 100.0 * perFrame / kFrameBudgetNs;
    // The steady state writes no log lines; a growing log would be measured too.
    state.counters["log_lines_per_frame"] =
        double(engine::Log::Lines().size() + engine::Log::Dropped() - logBefore) / double(state.iterations());
}
BENCHMARK(BM_StageFrameAllBlocksResting);

} // namespace

BENCHMARK_MAIN();
