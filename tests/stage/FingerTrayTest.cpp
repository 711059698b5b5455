// The tray a finger can read, as the stage content's "fingerTray" setting asks:
// spawn roots spread over the spawn area, and waiting blocks picked by an area
// half a drawn cell wider than their small cells. Without the setting the
// stage behaves as before, draw for draw.
#include "content/BlockTemplates.h"
#include "content/Content.h"
#include "content/StageFiles.h"
#include "engine/core/Random.h"
#include "tests/stage/StageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/common.hpp>

using stagetest::Stage;
using stagetest::StageWorld;

namespace {

GameDatas Dots(int count, bool fingerTray) {
    const content::StageFiles files = content::LoadStageFiles(content::ContentDir());
    std::vector<engine::Template> blocks;
    for (int i = 0; i < count; ++i)
        blocks.push_back(content::BlockTemplate(*files.FindBlock("dot_2")));
    GameDatas stage = Stage(std::move(blocks));
    stage.m_FingerTray = fingerTray;
    return stage;
}

// The roots of a stage spawned after seeding with `seed`, in entry order.
std::vector<glm::vec2> SpawnedRoots(StageWorld& sw, std::uint64_t seed) {
    engine::Random::InitState(seed);
    sw.StartPlay();
    sw.tw.Frame(4); // the waiting size is reached by the blocks' own scale steps
    std::vector<glm::vec2> roots;
    for (std::size_t i = 0; i < sw.stage->m_BornObjects.size(); ++i)
        roots.push_back(glm::vec2(sw.BlockObject(int(i)).transform().position()));
    return roots;
}

} // namespace

TEST(FingerTray, WithoutTheSettingEachRootIsTheSingleDrawOfBefore) {
    StageWorld sw{{Dots(12, false)}};
    const std::vector<glm::vec2> roots = SpawnedRoots(sw, 7);
    const engine::Rect area = sw.stage->m_BornArea;
    engine::Random::InitState(7);
    for (const glm::vec2& root : roots) {
        float x = 0;
        for (int i = 0; i < 20; ++i)
            x = engine::Random::Range(area.xMin(), area.xMax());
        const float y = engine::Random::Range(area.yMin(), area.yMax());
        EXPECT_EQ(root, glm::vec2(std::floor(x), std::floor(y)));
    }
}

TEST(FingerTray, SpreadRootsStayInTheAreaOnWholeUnitsAndRepeatForASeed) {
    engine::Rect area{};
    auto spawn = [&area] {
        StageWorld sw{{Dots(12, true)}};
        area = sw.stage->m_BornArea;
        return SpawnedRoots(sw, 7);
    };
    const std::vector<glm::vec2> first = spawn();
    EXPECT_EQ(spawn(), first);
    int shared = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], glm::round(first[i]));
        EXPECT_GE(first[i].x, std::floor(area.xMin()));
        EXPECT_LE(first[i].x, area.xMax());
        EXPECT_GE(first[i].y, std::floor(area.yMin()));
        EXPECT_LE(first[i].y, area.yMax());
        for (std::size_t k = 0; k < i; ++k)
            shared += first[i] == first[k];
    }
    // 12 single cells on 27 roots: a plain draw shares a root in most seeds.
    EXPECT_EQ(shared, 0);
}

TEST(FingerTray, AFingertipBesideAWaitingCellPicksItOnlyWithTheSetting) {
    struct Case {
        bool fingerTray;
        float outward; // from the drawn cell's edge, in drawn cells
        bool picked;
    };
    for (const Case c : {Case{true, 0.4f, true}, Case{true, 0.6f, false}, Case{false, 0.2f, false},
                         Case{false, -0.2f, true}}) {
        StageWorld sw{{Dots(1, c.fingerTray)}};
        SpawnedRoots(sw, 1);
        const engine::Rect cell = sw.Block(0).DrawnCells().at(0);
        ASSERT_NEAR(cell.width, 0.4f, 1e-4f) << "drawn at the waiting size";
        sw.Down(1, {cell.xMax() + c.outward * cell.width, cell.y + cell.height / 2});
        sw.tw.Frame();
        EXPECT_EQ(sw.stage->m_TouchID == 1, c.picked) << c.fingerTray << " " << c.outward;
    }
}

TEST(FingerTray, WhereGrownPickAreasOverlapTheBlockDrawnOnTopWins) {
    StageWorld sw{{Dots(2, true)}};
    SpawnedRoots(sw, 1);
    // Side by side, their drawn cells a tenth of a unit apart: the gap lies in both pick areas.
    sw.BlockObject(0).transform().SetPosition({2, 13, 0});
    sw.BlockObject(1).transform().SetPosition({2.5f, 13, 0});
    sw.tw.Frame();
    const engine::Rect left = sw.Block(0).DrawnCells().at(0), right = sw.Block(1).DrawnCells().at(0);
    ASSERT_LT(left.xMax(), right.xMin());
    sw.Down(1, {(left.xMax() + right.xMin()) / 2, left.y + left.height / 2});
    sw.tw.Frame();
    EXPECT_EQ(sw.stage->getscr.get(), &sw.Block(1)) << "entry 1 is drawn over entry 0";
}
