// The board grid: cell mapping, placement test, recording, over-the-board
// test and the spawn-area limits.
#include "tests/stage/StageFixture.h"

#include <gtest/gtest.h>

using stagetest::MakeCells;
using Err = StageControl::tAREA_ERRCODE;

namespace {

// Gives each test a fresh ten by ten board. The spawn area spans x 0.5 to 8.5 and y 11.5 to 14.5,
// above the top row. The member order matters: stage is created inside tw.world, so tw has to be
// constructed first.
struct Grid : ::testing::Test {
    engine::testing::TestWorld tw;
    StageControl& stage = tw.world.CreateObject("StageControl").AddComponent<StageControl>();
    Grid() {
        stage.m_BornArea = {0.5f, 11.5f, 8, 3};
        stage.BuildBoard();
    }
    // Row comes first here, while the pairs given to MakeCells are (x, y): the block cell (6, 5)
    // is Cell(5, 6). A negative or too large index makes at() throw, so a mistyped cell fails the
    // test.
    std::int32_t& Cell(int row, int col) {
        return stage.m_BoxHit.at(std::size_t(row)).xdata.at(std::size_t(col));
    }
    // Counts over the whole board, so a test also notices cells written in places it did not name.
    int Owned(std::int32_t owner) {
        int n = 0;
        for (auto& row : stage.m_BoxHit)
            for (auto v : row.xdata)
                n += v == owner ? 1 : 0;
        return n;
    }
};

} // namespace

TEST(StageCellMapping, CoordinatesMapToCellsWithHalvesGoingUp) {
    engine::testing::TestWorld tw;
    StageControl& stage = tw.world.CreateObject("StageControl").AddComponent<StageControl>();
    // Cell n covers the coordinates from n + 0.5 up to n + 1.5, so a cell's centre coordinate is
    // its lower limit. A value a hair below a limit is lifted into the next cell: 2.49999 gives 2,
    // but 2.49998 still gives 1. Negative values keep going down: -1.2 gives -2, not -1.
    const struct {
        float v;
        std::int32_t cell;
    } cases[] = {
        {0.4f, -1},
        {0.5f, 0},
        {1.0f, 0},
        {1.49999f, 1},
        {1.5f, 1},
        {2.3f, 1},
        {2.49998f, 1},
        {2.49999f, 2},
        {2.5f, 2},
        {10.0f, 9},
        {10.5f, 10},
        {-1.2f, -2},
        {-0.3f, -1},
        // fall steps of 0.2 from a cell at row 3
        {3.5f, 3},
        {3.3f, 2},
        {2.5f, 2},
        {2.3f, 1},
        // a turned coordinate that lands just below its half unit
        {2.4999995f, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stage.CalcIndexX(c.v), c.cell) << "x = " << c.v;
        EXPECT_EQ(stage.CalcIndexY(c.v), c.cell) << "y = " << c.v;
    }
}

TEST_F(Grid, BuildsRowsOfEmptyCellsAndAStockCopy) {
    // The sizes are asserted because the loop below indexes both lists without a bounds check.
    ASSERT_EQ(stage.m_BoxHit.size(), 10u);
    ASSERT_EQ(stage.m_StockBoxHit.size(), 10u);
    for (std::size_t y = 0; y < 10; ++y) {
        EXPECT_EQ(stage.m_BoxHit[y].xdata, std::vector<std::int32_t>(10, -1));
        EXPECT_EQ(stage.m_BoxHit[y].m_FreeAreaIndex, std::vector<std::int32_t>(10, 0));
        EXPECT_EQ(stage.m_StockBoxHit[y].xdata, std::vector<std::int32_t>(10, -1));
        // The stock copy starts with owners only; its list of free-area marks stays empty.
        EXPECT_TRUE(stage.m_StockBoxHit[y].m_FreeAreaIndex.empty());
    }
}

TEST_F(Grid, RecordsMovesAndQuarterTurnsInTheRightCells) {
    // An L of three cells around a pivot at (5, 5): cells (5,5), (6,5), (5,6).
    tHitCheck hit = MakeCells(tw.world, {5, 5}, {{0, 0}, {1, 0}, {0, 1}});
    // The arguments after the move are the turn in degrees and the index to write, where -1
    // empties the cells.
    stage.BoxUpdate(hit, {0, 0, 0}, 0, 7);
    EXPECT_EQ(Cell(5, 5), 7);
    EXPECT_EQ(Cell(5, 6), 7);
    EXPECT_EQ(Cell(6, 5), 7);

    // BoxUpdate writes the new cells but does not clear the old ones. Without this erase, the L
    // one row lower would overlap its old place in one cell only, and five cells would hold 7
    // instead of three.
    stage.BoxUpdate(hit, {0, 0, 0}, 0, -1);
    stage.BoxUpdate(hit, {0, -0.2f, 0}, 0, 7); // one fall step lands in the row below
    EXPECT_EQ(Owned(7), 3);
    EXPECT_EQ(Cell(4, 5), 7);
    EXPECT_EQ(Cell(4, 6), 7);
    EXPECT_EQ(Cell(5, 5), 7);

    // A quarter turn counter-clockwise: offset (a, b) from the pivot becomes (-b, a).
    stage.BoxUpdate(hit, {0, -0.2f, 0}, 0, -1);
    // The pivot is a corner between cells, not a cell centre. Even the cell at offset (0, 0)
    // therefore moves: its centre lies (0.5, 0.5) from the pivot and turns to (-0.5, 0.5), one
    // column to the left.
    stage.BoxUpdate(hit, {0, 0, 0}, 90, 7);
    EXPECT_EQ(Owned(7), 3);
    EXPECT_EQ(Cell(5, 4), 7); // (5.5, 5.5) -> (4.5, 5.5)
    EXPECT_EQ(Cell(6, 4), 7); // (6.5, 5.5) -> (4.5, 6.5)
    EXPECT_EQ(Cell(5, 3), 7); // (5.5, 6.5) -> (3.5, 5.5)
}

TEST_F(Grid, OwnCellsNeverCollide) {
    // A square about its pivot turns onto its own recorded cells.
    tHitCheck square = MakeCells(tw.world, {3, 3}, {{0, 0}, {-1, 0}, {-1, -1}, {0, -1}});
    // The four cells lie evenly around the corner (3, 3), so a quarter turn only swaps them among
    // themselves and the check at 90 degrees meets exactly the recorded cells.
    stage.BoxUpdate(square, {0, 0, 0}, 0, 2);
    EXPECT_EQ(stage.BoxCheck(square, {0, 0, 0}, 90, 2), Err::ERRCODE_NONE);
    EXPECT_TRUE(square.m_HitNumbers.empty());
    // The same cells are in the way of anyone else.
    EXPECT_EQ(stage.BoxCheck(square, {0, 0, 0}, 90, 3), Err::ERRCODE_BOX);
    // Hits are positions in the block's own cell list, not board cells or owners.
    EXPECT_EQ(square.m_HitNumbers, (std::vector<std::int32_t>{0, 1, 2, 3}));
}

TEST_F(Grid, PlacementTestReportsTheFirstOutOfAreaCellInListOrder) {
    // An out-of-area cell decides the code even when an earlier cell hit a block, but that hit
    // stays listed: in the second case cell 1 lands on (3, 1), then cell 2 falls to row -1. For a
    // cell that is out both ways, the column is reported before the row. Cells outside the area
    // are not added to the hits.
    const struct {
        const char* what;
        std::vector<glm::ivec2> cells; // about a pivot at (2, 0)
        glm::vec3 move;
        Err code;
        std::vector<std::int32_t> hits;
    } cases[] = {
        {"free", {{0, 0}, {1, 0}}, {0, 0, 0}, Err::ERRCODE_NONE, {}},
        {"second on a block, third below row 0",
         {{0, 1}, {1, 1}, {0, -1}},
         {0, 0, 0},
         Err::ERRCODE_AREAOUTYD,
         {1}},
        {"left of column 0 and below row 0", {{-3, -1}}, {0, 0, 0}, Err::ERRCODE_AREAOUTXL, {}},
        {"right of the last column", {{0, 0}, {8, 0}}, {0, 0, 0}, Err::ERRCODE_AREAOUTXR, {}},
        {"every colliding cell counts", {{1, 1}, {1, 2}, {2, 2}}, {0, 0, 0}, Err::ERRCODE_BOX, {0, 1}},
        {"moved onto the block", {{0, 0}}, {1, 1, 0}, Err::ERRCODE_BOX, {0}},
        {"above the top row is allowed", {{0, 10}, {1, 12}}, {0, 0, 0}, Err::ERRCODE_NONE, {}},
    };
    Cell(1, 3) = 4; // another block at column 3, rows 1 and 2
    Cell(2, 3) = 4;
    for (const auto& c : cases) {
        // A fresh block for each case keeps the hits of one case out of the next.
        tHitCheck hit = MakeCells(tw.world, {2, 0}, c.cells);
        // Index 9 owns nothing on this board, so both recorded cells count as another block.
        EXPECT_EQ(stage.BoxCheck(hit, c.move, 0, 9), c.code) << c.what;
        EXPECT_EQ(hit.m_HitNumbers, c.hits) << c.what;
    }
}

TEST_F(Grid, RecordingSkipsCellsOffTheBoardAndErasingClearsAnyOwner) {
    // The cells land in rows 10, 11 and 13. The placement test accepts them although there is
    // nowhere to record them, so the update has to leave them out by itself.
    tHitCheck above = MakeCells(tw.world, {0, 10}, {{0, 0}, {1, 1}, {4, 3}});
    EXPECT_EQ(stage.BoxCheck(above, {0, 0, 0}, 0, 1), Err::ERRCODE_NONE);
    stage.BoxUpdate(above, {0, 0, 0}, 0, 1);
    EXPECT_EQ(Owned(1), 0);

    tHitCheck partly = MakeCells(tw.world, {8, 9}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}});
    stage.BoxUpdate(partly, {0, 0, 0}, 0, 3);
    EXPECT_EQ(Owned(3), 2); // (8, 9) and (9, 9); the others are beside or above

    Cell(9, 8) = 6; // someone else's index under the block
    // Erasing does not look at who owns a cell. A caller has to erase with the move and turn the
    // block was recorded with, or it wipes a neighbour.
    stage.BoxUpdate(partly, {0, 0, 0}, 0, -1);
    EXPECT_EQ(Cell(9, 8), -1);
    EXPECT_EQ(Cell(9, 9), -1);
}

TEST_F(Grid, OverTheBoardMeansOverItsColumnsOrBelowItsBottom) {
    // One cell is enough to be over the board. Beside the columns only a row below 0 counts, as
    // for the cell at (-3, -1). Within the columns, a cell above the top row does not count.
    const struct {
        const char* what;
        glm::vec2 pivot;
        std::vector<glm::ivec2> cells;
        bool over;
    } cases[] = {
        {"on the board", {4, 4}, {{0, 0}}, true},
        {"beside the board, one cell below row 0", {-3, 0}, {{0, 0}, {0, -1}}, true},
        {"wholly above the board", {2, 10}, {{0, 0}, {1, 0}, {0, 3}}, false},
        {"beside the board at row 0 and above", {10, 0}, {{0, 0}, {1, 2}}, false},
        {"one cell reaching into the columns", {9, 3}, {{0, 0}, {1, 0}}, true},
    };
    for (const auto& c : cases) {
        tHitCheck hit = MakeCells(tw.world, c.pivot, c.cells);
        EXPECT_EQ(stage.BoxAreaCheck(hit, {0, 0, 0}, 0), c.over) << c.what;
    }
}

TEST_F(Grid, OverTheBoardTestLogsEveryCell) {
    tHitCheck hit = MakeCells(tw.world, {-3, 2}, {{0, 0}, {1, 1}});
    // The move is added before logging: -3 + 1 gives X=-2 for the first cell, and the second is
    // one further right and up. Both cells remain beside the board.
    stage.BoxAreaCheck(hit, {1, 0, 0}, 0);
    EXPECT_TRUE(tw.Logged("index:0  X=-2  Y=2"));
    EXPECT_TRUE(tw.Logged("index:1  X=-1  Y=3"));
}

TEST_F(Grid, OutOfColumnsTest) {
    // The two cells sit in the first and last columns, so a shift of one either way pushes one of
    // them out.
    tHitCheck hit = MakeCells(tw.world, {0, 3}, {{0, 0}, {9, 0}});
    EXPECT_FALSE(stage.BoxAreaOUTXCheck(hit, {0, 0, 0}, 0));
    EXPECT_TRUE(stage.BoxAreaOUTXCheck(hit, {1, 0, 0}, 0));
    EXPECT_TRUE(stage.BoxAreaOUTXCheck(hit, {-1, 0, 0}, 0));
    EXPECT_FALSE(stage.BoxAreaOUTXCheck(hit, {0, -20, 0}, 0)); // rows play no part
}

TEST_F(Grid, SpawnAreaLimitsAreInclusiveAndReportTheNearerBound) {
    // Inside the limits the out value is left alone; outside, it receives the bound that was
    // passed. For example, 8.6 is outside in x and gives 8.5, while in y it lies under the area
    // and gives 11.5.
    const struct {
        float v;
        bool inX;
        float outX;
        bool inY;
        float outY;
    } cases[] = {
        {0.5f, true, -7, false, 11.5f},     {8.5f, true, -7, false, 11.5f}, {0.4f, false, 0.5f, false, 11.5f},
        {8.6f, false, 8.5f, false, 11.5f},  {11.5f, false, 8.5f, true, -7}, {14.5f, false, 8.5f, true, -7},
        {14.6f, false, 8.5f, false, 14.5f},
    };
    for (const auto& c : cases) {
        // -7 is not a bound of either axis, so finding it afterwards proves that nothing was
        // written.
        float out = -7;
        EXPECT_EQ(stage.ScreenXLimitCheck(c.v, out), c.inX) << c.v;
        EXPECT_EQ(out, c.outX) << c.v;
        out = -7;
        EXPECT_EQ(stage.ScreenYLimitCheck(c.v, out), c.inY) << c.v;
        EXPECT_EQ(out, c.outY) << c.v;
    }
    // These two look at one bound each, and the bound itself passes.
    EXPECT_TRUE(stage.ScreenYMinCheck(11.5f));
    EXPECT_FALSE(stage.ScreenYMinCheck(11.4f));
    EXPECT_TRUE(stage.ScreenYMaxCheck(14.5f));
    EXPECT_FALSE(stage.ScreenYMaxCheck(14.6f));
}
