// The spawn tray of the shipped stage scene, measured as a player meets it:
// at the start of every stage, over many seeds, each waiting block is drawn
// inside the tray and hardly hidden by the blocks drawn over it; no block can
// reach the board from the spawn area; and no stage holds two blocks whose
// weights differ by three steps or more (an overload that shows nothing).
#include "content/BlockTemplates.h"
#include "content/Content.h"
#include "content/StageData.h"
#include "engine/core/GameObject.h"
#include "engine/core/SeedRange.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"
#include "game/stage/StageControl.h"
#include "game/stage/blockbase.h"
#include "lib/util/NodeExtensions.h"
#include "tests/flow/FlowFixture.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace {

constexpr int kSeeds = 200;
constexpr unsigned kJobs = 4; // worlds stepped at once

struct Square {
    glm::vec2 center{0, 0};
    float size = 0;
    bool Contains(glm::vec2 p) const {
        return std::abs(p.x - center.x) < size / 2 && std::abs(p.y - center.y) < size / 2;
    }
};

// The cell pictures of a waiting block as they are drawn.
std::vector<Square> DrawnCells(blockbase& block) {
    std::vector<engine::GameObjectRef> nodes = VaroLib::NodeExtensions::GetChildren(*block.m_BaseFrame);
    nodes.push_back(block.m_BaseFrame);
    std::vector<Square> cells;
    for (const engine::GameObjectRef& node : nodes) {
        auto* r = node->GetComponent<engine::SpriteRenderer>();
        if (!r || !r->sprite) continue;
        const glm::vec2 size = r->drawSize.x > 0 ? r->drawSize : r->sprite->worldSize();
        cells.push_back({glm::vec2(node->transform().position()), size.x * node->transform().lossyScale().x});
    }
    return cells;
}

// The share of a cell's picture that the pictures of `above` cover, sampled
// on an 8 x 8 grid.
float CoveredShare(const Square& cell, const std::vector<Square>& above) {
    constexpr int kSamples = 8;
    int covered = 0;
    for (int i = 0; i < kSamples; ++i)
        for (int k = 0; k < kSamples; ++k) {
            const glm::vec2 p = cell.center + cell.size * glm::vec2((i + 0.5f) / kSamples - 0.5f,
                                                                    (k + 0.5f) / kSamples - 0.5f);
            covered +=
                std::any_of(above.begin(), above.end(), [p](const Square& s) { return s.Contains(p); });
        }
    return float(covered) / (kSamples * kSamples);
}

// One seed's tray, read once the start panel shows.
struct SeedTray {
    bool started = false; // the start panel showed
    int cells = 0, hidden = 0;
    bool halfHidden = false; // some block has more than half its cells hidden
    double mostHidden = 0;   // the largest share of one block's picture covered
    int outsideTray = 0;
};

struct TrayReading {
    int started = 0;            // seeds whose stage showed its start panel
    double hiddenShare = 0;     // mean over seeds: waiting cells more than half covered / all cells
    double halfHiddenSeeds = 0; // share of seeds in which some block has more than half its cells hidden
    double mostHidden = 0;      // the largest share of one block's picture covered, over all seeds
    int outsideTray = 0;        // cell pictures found outside the tray, over all seeds
};

// The shipped stage scene, playing `stage` whatever the stage number, in a world of its own
// started with `seed`.
class TrayWorld {
  public:
    TrayWorld(const GameDatas& stage, std::uint64_t seed) : tw(seed) {
        content::RegisterScenes(tw.world);
        tw.world.RegisterScene("Measured", [stage](engine::World& w) {
            content::BuildStage02Scene(w);
            StageControl* control = w.FindObjectOfType<StageControl>();
            control->m_DebugStageDataEnable = true;
            control->m_DebugStageData = stage;
        });
    }

    // Starts the stage and reads the tray once the start panel shows.
    SeedTray Spawn() {
        tw.world.LoadSceneAsync("Measured");
        StageControl* stage = nullptr;
        for (int i = 0; i < 20 && !(stage && stage->m_ActiveStartMessage); ++i) {
            tw.Frame();
            stage = tw.world.FindObjectOfType<StageControl>();
        }
        if (!(stage && stage->m_ActiveStartMessage)) return {};
        tw.Frame(2); // the small size is applied by the blocks' own frame step
        return Read(*stage);
    }

  private:
    static SeedTray Read(StageControl& stage) {
        SeedTray tray;
        tray.started = true;
        const engine::GameObjectRef spawnArea = engine::Find("SpawnArea");
        const glm::vec2 trayCenter(spawnArea->transform().position());
        const glm::vec2 trayHalf = spawnArea->GetComponent<engine::SpriteRenderer>()->drawSize * 0.5f;
        // Blocks in drawing order, lowest first.
        std::vector<blockbase*> blocks;
        for (const auto& record : stage.m_BornObjects)
            blocks.push_back(record.m_Scr.get());
        std::sort(blocks.begin(), blocks.end(),
                  [](blockbase* a, blockbase* b) { return a->m_SortNumber < b->m_SortNumber; });
        std::vector<std::vector<Square>> drawn;
        for (blockbase* b : blocks)
            drawn.push_back(DrawnCells(*b));
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            std::vector<Square> above;
            for (std::size_t j = i + 1; j < drawn.size(); ++j)
                above.insert(above.end(), drawn[j].begin(), drawn[j].end());
            int blockHidden = 0;
            double blockCovered = 0;
            for (const Square& cell : drawn[i]) {
                const float covered = CoveredShare(cell, above);
                blockHidden += covered > 0.5f;
                blockCovered += covered / double(drawn[i].size());
                const glm::vec2 far = glm::abs(cell.center - trayCenter) + glm::vec2(cell.size / 2);
                tray.outsideTray += far.x > trayHalf.x || far.y > trayHalf.y;
            }
            tray.cells += int(drawn[i].size());
            tray.hidden += blockHidden;
            tray.halfHidden = tray.halfHidden || 2 * blockHidden > int(drawn[i].size());
            tray.mostHidden = std::max(tray.mostHidden, blockCovered);
        }
        return tray;
    }

    engine::testing::TestWorld tw;
};

// Seeds 1..kSeeds, each in a fresh world, several at once; summed in seed order.
TrayReading MeasureTray(const GameDatas& stage) {
    const std::vector<SeedTray> trays = engine::ForEachSeed(
        1, kSeeds, kJobs, [&stage](std::uint64_t seed) { return TrayWorld(stage, seed).Spawn(); });
    TrayReading reading;
    for (const SeedTray& t : trays) {
        reading.started += t.started;
        reading.hiddenShare += t.cells ? double(t.hidden) / t.cells / kSeeds : 0;
        reading.halfHiddenSeeds += t.halfHidden ? 1.0 / kSeeds : 0;
        reading.mostHidden = std::max(reading.mostHidden, t.mostHidden);
        reading.outsideTray += t.outsideTray;
    }
    return reading;
}

// Below 10 % of the waiting cells hidden on average; every cell in the tray.
::testing::AssertionResult Readable(const TrayReading& r) {
    if (r.hiddenShare < 0.10 && r.outsideTray == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << fmt::format("{:.1f} % of the waiting cells hidden, {} outside the tray", 100 * r.hiddenShare,
                          r.outsideTray);
}

// The largest weight difference between two blocks of one stage, in steps.
int WeightSpan(const content::StageFiles& files, const content::StageEntry& stage) {
    char low = '9', high = '0';
    for (const std::string& id : stage.blocks) {
        const char w = files.FindBlock(id)->weight[0];
        low = std::min(low, w);
        high = std::max(high, w);
    }
    return high - low;
}

} // namespace

TEST(SpawnTray, EveryShippedStageStartsWithItsWaitingBlocksReadable) {
    const std::vector<GameDatas>& stages = content::LoadedStages();
    ASSERT_GE(stages.size(), 10u);
    for (const GameDatas& stage : stages) {
        const TrayReading r = MeasureTray(stage);
        ASSERT_EQ(r.started, kSeeds) << stage.name << ": the start panel never showed";
        EXPECT_TRUE(Readable(r)) << stage.name;
        // Spawn points are random whole units, each the best of several draws:
        // no block is ever (nearly) wholly hidden, and even the fullest stage
        // rarely starts with a block more than half hidden.
        EXPECT_LT(r.halfHiddenSeeds, 0.65) << stage.name;
        EXPECT_LE(r.halfHiddenSeeds, 0.10) << stage.name;
        EXPECT_LE(r.mostHidden, 0.90) << stage.name;
        std::printf(
            "[ tray     ] %s: %zu blocks, %.1f %% of waiting cells hidden, %.0f %% of seeds with a block "
            "more than half hidden, at most %.0f %% of one block hidden\n",
            stage.name.c_str(), stage.m_Block.size(), 100 * r.hiddenShare, 100 * r.halfHiddenSeeds,
            100 * r.mostHidden);
    }
}

TEST(SpawnTray, AStageOfManyLargeBlocksIsReportedUnreadable) {
    const content::StageFiles files = content::LoadStageFiles(content::ContentDir());
    GameDatas heap;
    heap.name = "heap";
    heap.m_Stage_Minute = 1;
    for (int i = 0; i < 15; ++i)
        heap.m_Block.push_back(content::BlockTemplate(*files.FindBlock("rect_1")));
    const TrayReading r = MeasureTray(heap);
    ASSERT_EQ(r.started, kSeeds);
    EXPECT_FALSE(Readable(r));
}

TEST(SpawnTray, NoBlockReachesTheBoardFromTheSpawnAreaAtAnyQuarterTurn) {
    // The lowest spawn root, as the scene sets it, read from a stage scene.
    engine::testing::TestWorld tw;
    content::RegisterScenes(tw.world);
    tw.world.LoadSceneAsync("Stage02");
    tw.Frame();
    const StageControl* stage = tw.world.FindObjectOfType<StageControl>();
    ASSERT_NE(stage, nullptr);
    const float lowestRoot = std::floor(stage->m_BornArea.y + 0.0001f);
    const content::StageFiles files = content::LoadStageFiles(content::ContentDir());
    for (const content::BlockData& block : files.blocks) {
        const glm::vec2 center = content::BlockCenterOffset(block.cells);
        for (int turn = 0; turn < 4; ++turn)
            for (glm::ivec2 c : block.cells) {
                glm::vec2 d = glm::vec2(c) + glm::vec2(0.5f) - center;
                for (int t = 0; t < turn; ++t)
                    d = {-d.y, d.x};
                const float y = lowestRoot + center.y + d.y;
                EXPECT_GE(y, float(stage->tY_SIZE) + 0.5f) << block.id << " turned " << turn * 90;
            }
    }
}

TEST(ShippedStages, NoTwoBlocksOfAStageDifferByThreeWeightStepsOrMore) {
    const content::StageFiles files = content::LoadStageFiles(content::ContentDir());
    for (const content::StageEntry& stage : files.stages)
        EXPECT_LT(WeightSpan(files, stage), 3) << stage.id;

    content::StageFiles heavy = files;
    heavy.stages.front().blocks = {"bar5_1", "bar5_5"};
    EXPECT_EQ(WeightSpan(heavy, heavy.stages.front()), 4) << "a stage made heavy is caught";
}

TEST(ShippedStages, EveryBlockIsHeldByTheCellNearestItsMiddle) {
    const content::StageFiles files = content::LoadStageFiles(content::ContentDir());
    for (const content::BlockData& block : files.blocks) {
        glm::vec2 low(block.cells.front()), high(block.cells.front());
        for (glm::ivec2 c : block.cells)
            low = glm::min(low, glm::vec2(c)), high = glm::max(high, glm::vec2(c) + 1.0f);
        const glm::vec2 middle = (low + high) * 0.5f;
        auto distance = [middle](glm::ivec2 c) { return glm::length(glm::vec2(c) + 0.5f - middle); };
        const bool rootIsACell = std::count(block.cells.begin(), block.cells.end(), glm::ivec2(0, 0)) == 1;
        ASSERT_TRUE(rootIsACell) << block.id << ": the root stands on one of its cells";
        for (glm::ivec2 c : block.cells)
            EXPECT_LE(distance({0, 0}), distance(c) + 1e-4f) << block.id;
    }
}
