// Fingers on the stage: which block a finger picks, the draw order, turns by
// further fingers, and what the stage refuses while it is locked or over.
#include "tests/stage/StageFixture.h"

#include <gtest/gtest.h>

using stagetest::BlockTemplate;
using stagetest::Stage;
using stagetest::StageWorld;
using Ids = std::vector<std::int32_t>;

namespace {

// Three single-cell blocks, entries 0..2, in free play.
struct Touch : ::testing::Test {
    StageWorld sw{
        {Stage({BlockTemplate("A", {{0, 0}}), BlockTemplate("B", {{0, 0}}), BlockTemplate("C", {{0, 0}})})}};
    StageControl& stage = *sw.stage;
    Touch() {
        sw.StartPlay();
        // Row 12 is above the board, and the gaps of three columns keep a finger on one block
        // clear of the others.
        Place(0, {1, 12});
        Place(1, {4, 12});
        Place(2, {7, 12});
    }
    void Place(int entry, glm::vec2 at) { sw.BlockObject(entry).transform().SetPosition({at.x, at.y, 0}); }
    // The centre of a single-cell block's cell.
    glm::vec2 On(int entry) {
        // A block's position is the lower left corner of its root cell, so half a cell each way is
        // the centre.
        const glm::vec3 p = sw.BlockObject(entry).transform().position();
        return {p.x + 0.5f, p.y + 0.5f};
    }
    // The inverse of m_SortIndexTable: the table lists entries by rank, this lists ranks by entry.
    Ids Ranks() {
        Ids out;
        for (int i = 0; i < 3; ++i)
            out.push_back(sw.Block(i).m_SortNumber);
        return out;
    }
    // Only presses. The finger stays down until the test sends Up, and the stage reacts in the
    // frame that follows.
    void Tap(int id, glm::vec2 at) {
        sw.Down(id, at);
        sw.tw.Frame();
    }
};

} // namespace

TEST_F(Touch, SpawnGivesEntryIndicesAndRanksInStageOrderOnAnEmptyBoard) {
    ASSERT_EQ(stage.m_BornObjects.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sw.Block(i).m_EntryIndex, i);
    EXPECT_EQ(stage.m_SortIndexTable, (Ids{0, 1, 2}));
    EXPECT_EQ(Ranks(), (Ids{0, 1, 2}));
    for (auto& row : stage.m_BoxHit)
        EXPECT_EQ(row.xdata, Ids(10, -1));
}

TEST_F(Touch, PickingABlockPutsItOnTopOfTheDrawOrder) {
    Tap(1, On(0));
    EXPECT_EQ(stage.m_TouchID, 1);
    EXPECT_EQ(stage.getscr.get(), &sw.Block(0));
    EXPECT_TRUE(stage.GetBlockObj == sw.stage->m_BornObjects[0].m_Node);
    EXPECT_EQ(sw.Block(0).m_Mode, eBlockJobMode::eMODE_TOUCHSTOP);
    // Entry 0 moves from the front of the table to its end and the others close up. A now has rank
    // 2, B 0 and C 1.
    EXPECT_EQ(stage.m_SortIndexTable, (Ids{1, 2, 0}));
    EXPECT_EQ(Ranks(), (Ids{2, 0, 1}));

    sw.Up(1, On(0));
    sw.tw.Frame();
    EXPECT_EQ(stage.m_TouchID, -1);
    EXPECT_FALSE(stage.getscr);
    EXPECT_FALSE(stage.GetBlockObj);
    // Let go above the board, the block returns to rest instead of falling.
    EXPECT_EQ(sw.Block(0).m_Mode, eBlockJobMode::eMODE_STOP);
}

TEST_F(Touch, AFingerOnOverlappingBlocksPicksTheOneDrawnOnTop) {
    Place(2, {1, 12}); // C (rank 2) over A (rank 0)
    Tap(1, On(0));
    EXPECT_EQ(stage.getscr.get(), &sw.Block(2));
    // The finger must be lifted first: while a block is held, another finger would turn it instead
    // of picking one.
    sw.Up(1, On(0));
    sw.tw.Frame();

    Place(1, {1, 12}); // now all three overlap: C is still on top
    Tap(2, On(0));
    EXPECT_EQ(stage.getscr.get(), &sw.Block(2));
}

TEST_F(Touch, EmptySpaceAndTwoFingersAtOncePickNothing) {
    Tap(1, {3, 3});
    EXPECT_EQ(stage.m_TouchID, -1);
    // Both fingers arrive in one event, each on a block. Neither is taken as the holding finger,
    // and the draw order stays as it was.
    sw.tw.world.System<engine::TouchManager>().Queue(engine::PointerPhase::Pressed,
                                                     {{1, sw.Screen(On(0))}, {2, sw.Screen(On(1))}});
    sw.tw.Frame();
    EXPECT_EQ(stage.m_TouchID, -1);
    EXPECT_EQ(stage.m_SortIndexTable, (Ids{0, 1, 2}));
}

TEST_F(Touch, WhileABlockFallsOnlyThatBlockCanBePicked) {
    sw.Block(0).m_Mode = eBlockJobMode::eMODE_FREEDOWN; // A drops from the spawn area
    // Gives the stage a frame to notice the falling block before a finger arrives.
    sw.tw.Frame();
    Tap(1, On(1));
    EXPECT_EQ(stage.m_TouchID, -1);
    // On() reads the position afresh, because A has moved since the last tap. Finger 1 can press
    // again as its refused press was not recorded.
    Tap(1, On(0));
    EXPECT_EQ(stage.getscr.get(), &sw.Block(0));
}

TEST_F(Touch, WhenTwoBlocksFallOnlyTheLaterOneCanBePicked) {
    sw.Block(0).m_Mode = eBlockJobMode::eMODE_FREEDOWN;
    sw.Block(2).m_Mode = eBlockJobMode::eMODE_FREEDOWN;
    sw.tw.Frame();
    Tap(1, On(0));
    EXPECT_EQ(stage.m_TouchID, -1);
    // Later means the higher entry index, not the later start: both modes were set before the same
    // frame, and entry 2 wins over entry 0.
    Tap(1, On(2));
    EXPECT_EQ(stage.getscr.get(), &sw.Block(2));
}

TEST(StageTouch, FurtherFingersTurnTheHeldBlockAndTheirLiftingIsAnError) {
    StageWorld bar{{Stage({BlockTemplate("Bar", {{0, 0}, {1, 0}, {2, 0}})})}};
    bar.StartPlay();
    bar.BlockObject(0).transform().SetPosition({3, 12, 0});
    // The bar covers columns 3 to 5, so this holds it by its middle cell.
    bar.Down(1, {4.5f, 12.5f});
    bar.tw.Frame();
    ASSERT_EQ(bar.stage->m_TouchID, 1);
    engine::GameObjectRef center = bar.Block(0).m_Center;
    // A turning finger need not touch the block; this one is far from it.
    bar.Down(2, {1, 1});
    bar.tw.Frame();
    EXPECT_FLOAT_EQ(center->transform().localAngle, 90);
    // Two further fingers in one event ask for two turns.
    bar.tw.world.System<engine::TouchManager>().Queue(engine::PointerPhase::Pressed,
                                                      {{3, {10, 10}}, {4, {20, 20}}});
    bar.tw.Frame();
    // 90 from the first turn plus two more of 90. The remainder by 360 lets the test pass whether
    // or not the angle is kept within one full turn.
    EXPECT_FLOAT_EQ(std::fmod(center->transform().localAngle, 360.0f), 270);

    // Finger 2 is not the one holding the block, so its lifting is logged and changes nothing;
    // only finger 1 can let go.
    bar.Up(2, {1, 1});
    bar.tw.Frame();
    EXPECT_TRUE(bar.tw.Logged("タッチをリムーブできなかった"));
    EXPECT_EQ(bar.stage->m_TouchID, 1) << "the block stays held";
    bar.Up(1, {4.5f, 12.5f});
    bar.tw.Frame();
    EXPECT_EQ(bar.stage->m_TouchID, -1);
}

TEST_F(Touch, ALockedOrEndedStageRefusesNewFingersButAHeldBlockFollowsAndDrops) {
    // Pointers to the three flags let one loop show that each of them refuses a finger on its own.
    bool StageControl::*locks[] = {&StageControl::m_LineLock, &StageControl::m_TimeUpFlag,
                                   &StageControl::m_AllEndFlag};
    for (auto lock : locks) {
        stage.*lock = true;
        Tap(1, On(0));
        EXPECT_EQ(stage.m_TouchID, -1);
        // Cleared before the next round, or the following flag would be tested with this one still
        // set.
        stage.*lock = false;
    }

    Tap(1, On(1));
    ASSERT_EQ(stage.getscr.get(), &sw.Block(1));
    stage.m_LineLock = true;
    const glm::vec3 before = sw.BlockObject(1).transform().position();
    // The half cell repeats the point at which the block was gripped, so the block moves by
    // exactly the two columns the finger does.
    sw.Move(1, {before.x - 2 + 0.5f, before.y + 0.5f});
    sw.tw.Frame();
    EXPECT_FLOAT_EQ(sw.BlockObject(1).transform().position().x, before.x - 2) << "the drag goes on";
    sw.Up(1, {0, 0});
    sw.tw.Frame();
    EXPECT_EQ(stage.m_TouchID, -1) << "and the drop too";
    EXPECT_EQ(sw.Block(1).m_Mode, eBlockJobMode::eMODE_STOP);
}
