// Where a held block says it would come to rest is where it does: stage 10's
// blocks dragged to random places, turned at random, asked, then let go.
#include "game/stage/LandingShadow.h"
#include "content/BlockTemplates.h"
#include "content/Content.h"
#include "content/StageFiles.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tests/stage/StageFixture.h"

#include <gtest/gtest.h>

#include <random>

using stagetest::Stage;
using stagetest::StageWorld;

namespace {

// The 9 in at(9) is a zero-based index, so it picks the tenth stage, while the 9 passed to Stage
// is the play time in minutes.
GameDatas Stage10() {
    const content::StageFiles files = content::LoadStageFiles(content::ContentDir());
    std::vector<engine::Template> blocks;
    for (const std::string& id : files.stages.at(9).blocks)
        blocks.push_back(content::BlockTemplate(*files.FindBlock(id)));
    GameDatas stage = Stage(std::move(blocks), 9);
    stage.m_FingerTray = true;
    return stage;
}

// Copies the cell values row by row, so a board taken earlier can be compared by value after the
// stage has had a chance to change its own.
std::vector<std::vector<std::int32_t>> Board(const StageControl& s) {
    std::vector<std::vector<std::int32_t>> rows;
    for (const auto& r : s.m_BoxHit)
        rows.push_back(r.xdata);
    return rows;
}

} // namespace

TEST(LandingShadow, EachHeldBlockRestsWhereItsLandingSays) {
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        StageWorld sw{{Stage10()}};
        // Seeding has to come before StartPlay, which spawns the blocks from the engine's random
        // draws. The drags use their own generator, so choosing them takes nothing from that
        // sequence.
        engine::Random::InitState(seed);
        sw.StartPlay();
        sw.tw.Frame(5);
        std::mt19937 pick{unsigned(seed)};
        int onBoard = 0, inTray = 0;
        for (int i = 0; i < int(sw.stage->m_BornObjects.size()); ++i) {
            blockbase& b = sw.Block(i);
            const glm::vec2 root(b.transform().position());
            b.TouchMoveStart(root);
            sw.tw.Frame(5); // grown to full size
            // The remainder gives 0 to 3 turns, so a block may also be dropped unturned.
            for (int turns = int(pick() % 4); turns > 0; --turns)
                b.TouchRotate();
            // Mostly over the board, now and then beside it or back over the tray.
            const glm::vec2 to{float(pick() % 13) - 1.5f, float(pick() % 16) + 0.5f};
            // The target x runs from -1.5 to 10.5 and y from 0.5 to 15.5, both in whole steps, so
            // the root is always aimed at a half unit.
            b.TouchMoveUpdate(to);
            sw.tw.Frame();

            const auto board = Board(*sw.stage);
            const glm::vec3 before = b.transform().position();
            const int indexLines = int(engine::Log::Lines().size());
            const std::optional<blockbase::tLanding> landing = b.LandingIfDropped();
            ASSERT_TRUE(landing.has_value()) << "block " << i;
            EXPECT_EQ(Board(*sw.stage), board) << "asking writes nothing on the board";
            EXPECT_EQ(b.transform().position(), before) << "asking moves nothing";
            EXPECT_EQ(int(engine::Log::Lines().size()), indexLines) << "asking logs nothing";

            b.TouchMoveEnd();
            // Ends when the block settles or when its mode is no longer the free fall; the cap of
            // 200 frames keeps a block that does neither from hanging the test.
            for (int f = 0; f < 200 && b.m_Mode == eBlockJobMode::eMODE_FREEDOWN && !b.m_Stoping; ++f)
                sw.tw.Frame();
            const glm::vec2 rest(b.transform().position());
            // The mode stays eMODE_FREEDOWN after a block has settled, so it still tells a board
            // landing from a return to the tray here.
            EXPECT_EQ(landing->onBoard, b.m_Mode == eBlockJobMode::eMODE_FREEDOWN) << "block " << i;
            EXPECT_EQ(landing->root, rest)
                << "seed " << seed << " block " << i << " dragged to " << to.x << "," << to.y;
            (landing->onBoard ? onBoard : inTray)++;
            sw.tw.Frame(60); // any line effect plays out
        }
        // Both counts restart with each seed, so every seed must exercise both outcomes and cannot
        // pass on tray returns alone.
        EXPECT_GT(onBoard, 3) << "seed " << seed;
        EXPECT_GT(inTray, 0) << "seed " << seed;
    }
}

TEST(LandingShadow, ShowsTheHeldBlocksCellsAtTheLandingAndNothingOtherwise) {
    StageWorld sw{{Stage10()}};
    engine::Random::InitState(1);
    sw.StartPlay();
    auto& shadow = sw.tw.world.CreateObject("Shadow").AddComponent<LandingShadow>();
    shadow.m_Stage = sw.stage;
    sw.tw.Frame(5);
    auto shown = [&] {
        std::vector<engine::GameObject*> cells;
        // Only active children count as shown; a cell that is kept but switched off is left out.
        for (const engine::GameObjectRef& c : shadow.gameObject().transform().children())
            if (c && c->activeSelf()) cells.push_back(c.get());
        return cells;
    };
    EXPECT_TRUE(shown().empty()) << "nothing held, nothing shown";
    blockbase& b = sw.Block(0);
    // The rectangle's x and y are its low corner, so 0.2 on both axes reaches the middle of a
    // waiting cell 0.4 wide.
    sw.Down(1, glm::vec2(b.DrawnCells().at(0).x, b.DrawnCells().at(0).y) + glm::vec2(0.2f));
    sw.tw.Frame(5);
    ASSERT_EQ(sw.stage->getscr.get(), &b);
    sw.Move(1, {4.5f, 6.5f});
    sw.tw.Frame();
    const auto landing = b.LandingIfDropped();
    ASSERT_TRUE(landing && landing->onBoard);
    const auto rects = b.LandingCells(*landing);
    const auto cells = shown();
    ASSERT_EQ(cells.size(), rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const glm::vec3 at = cells[i]->transform().position();
        // Rectangles start at their low corner while nodes stand at cell centres: a rectangle at x
        // 4 needs its node at 4.5. Nodes and rectangles are paired by index, so both must keep the
        // same cell order.
        EXPECT_FLOAT_EQ(at.x, rects[i].x + 0.5f);
        EXPECT_FLOAT_EQ(at.y, rects[i].y + 0.5f);
        EXPECT_FLOAT_EQ(rects[i].width, 1);
    }
    sw.Up(1, {4.5f, 6.5f});
    sw.tw.Frame();
    EXPECT_TRUE(shown().empty()) << "let go, the shadow goes";
}
