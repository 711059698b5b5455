// Which blocks lie directly on and under a block, and how much heavier they are.
#include "tests/stage/StageFixture.h"

#include <gtest/gtest.h>

using stagetest::MakeCells;
using Ids = std::vector<std::int32_t>;

namespace {

struct Support : ::testing::Test {
    engine::testing::TestWorld tw;
    StageControl& stage = tw.world.CreateObject("StageControl").AddComponent<StageControl>();
    Support() { stage.BuildBoard(); }
    void Own(int row, int col, std::int32_t owner) {
        stage.m_BoxHit.at(std::size_t(row)).xdata.at(std::size_t(col)) = owner;
    }
    void AddBlock(const std::string& weight) {
        engine::GameObject& o = tw.world.CreateObject("Block");
        auto& b = o.AddComponent<blockbase>();
        b.m_Weight = weight;
        stage.m_BornObjects.push_back({o.ref(), engine::Ref<blockbase>(&b), 0});
    }
};

} // namespace

TEST_F(Support, ABlockOnTheBottomRowHasNothingBelowAndLogsNothing) {
    tHitCheck hit = MakeCells(tw.world, {2, 0}, {{0, 0}, {1, 0}, {2, 0}});
    for (int c = 2; c < 5; ++c)
        Own(0, c, 0);
    EXPECT_EQ(stage.BoxGetDownerBlock(hit, 0), Ids{});
    EXPECT_TRUE(engine::Log::Lines().empty());
}

TEST_F(Support, NeighboursAreListedOnceInTheOrderTheCellsMeetThem) {
    // A flat block of three on row 4, columns 3..5.
    tHitCheck hit = MakeCells(tw.world, {3, 4}, {{0, 0}, {1, 0}, {2, 0}});
    for (int c = 3; c < 6; ++c)
        Own(4, c, 0);
    Own(5, 3, 2); // block 2 over the first two cells
    Own(5, 4, 2);
    Own(5, 5, 1); // block 1 over the third
    Own(3, 5, 4); // block 4 under the third cell, block 3 under the first
    Own(3, 3, 3);
    EXPECT_EQ(stage.BoxGetUppperBlock(hit, 0), (Ids{2, 1}));
    EXPECT_EQ(stage.BoxGetDownerBlock(hit, 0), (Ids{3, 4}));
}

TEST_F(Support, AStackedBlockSeesOnlyBeyondItsOwnTopAndBottom) {
    tHitCheck hit = MakeCells(tw.world, {6, 2}, {{0, 0}, {0, 1}, {0, 2}});
    for (int r = 2; r < 5; ++r)
        Own(r, 6, 5);
    Own(5, 6, 1);
    Own(1, 6, 2);
    EXPECT_EQ(stage.BoxGetUppperBlock(hit, 5), Ids{1});
    EXPECT_EQ(stage.BoxGetDownerBlock(hit, 5), Ids{2});
}

TEST_F(Support, CellsInTheTopRowAreSkippedWithALogLineEach) {
    tHitCheck hit = MakeCells(tw.world, {0, 8}, {{0, 1}, {1, 1}, {2, 0}});
    Own(9, 0, 0);
    Own(9, 1, 0);
    Own(8, 2, 0);
    Own(9, 2, 6);
    EXPECT_EQ(stage.BoxGetUppperBlock(hit, 0), Ids{6});
    EXPECT_EQ(tw.LogCount("Abort UpperCheck Y"), 2);
    EXPECT_EQ(tw.LogCount("Abort UpperCheck X"), 0);
}

TEST_F(Support, CellsBesideTheBoardAreSkippedWithTheirLogLines) {
    tHitCheck hit = MakeCells(tw.world, {9, 3}, {{0, 0}, {1, 0}});
    EXPECT_EQ(stage.BoxGetUppperBlock(hit, 0), Ids{});
    EXPECT_EQ(stage.BoxGetDownerBlock(hit, 0), Ids{});
    EXPECT_EQ(tw.LogCount("Abort UpperCheck X"), 1);
    EXPECT_EQ(tw.LogCount("Abort DownerCheck X"), 1);
}

TEST_F(Support, WeightCheckCountsTheStepsBetweenWeightCharacters) {
    AddBlock("1");
    AddBlock("3");
    AddBlock("3");
    AddBlock("");
    EXPECT_EQ(stage.WeightCheck(u'1', 1), 2);
    EXPECT_EQ(stage.WeightCheck(u'3', 0), -2);
    EXPECT_EQ(stage.WeightCheck(u'3', 2), 0);
    // A block without a weight is never the heavier one.
    EXPECT_LT(stage.WeightCheck(u'1', 3), 0);
    // An index that names no block is no comparison, and no crash.
    EXPECT_EQ(stage.WeightCheck(u'1', 9), 0);
}
