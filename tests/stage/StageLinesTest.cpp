// Completed lines: which rows are rewarded, the pair rule, the line effect and
// its flying label, and the free areas with their markers.
#include "engine/sound/Vibration.h"
#include "tests/stage/StageFixture.h"

#include <cmath>
#include <glm/geometric.hpp>

#include <gtest/gtest.h>

using stagetest::BlockTemplate;
using stagetest::Stage;
using stagetest::StageWorld;
using Rows = std::vector<std::int32_t>;

namespace {

// A stage in free play with one block waiting in the spawn area; the tests
// write the board directly.
struct Lines : ::testing::Test {
    StageWorld sw{{Stage({BlockTemplate("Waiting", {{0, 0}})}, 5, 0)}};
    StageControl& stage = *sw.stage;
    Lines() { sw.StartPlay(); }

    // An owner of -1 marks a free cell. Only the cell owners change here: no block object moves,
    // so a row can be full of owner 1 without any block lying there.
    void Fill(int row, std::int32_t owner) { std::fill(Row(row).begin(), Row(row).end(), owner); }
    void Empty(int row) { Fill(row, -1); }
    // Hands out the live board row by reference, so what a test writes through it is what the next
    // LineCheck reads.
    std::vector<std::int32_t>& Row(int row) { return stage.m_BoxHit.at(std::size_t(row)).xdata; }
    int Points() const { return sw.Param(GameManager::STAGE_BOUNUS_POINT); }
    // Runs frames until the line effect has finished and its labels have arrived.
    void RunEffects() {
        // Both conditions are needed: the lock covers the effects, but the points come when a
        // label arrives, so waiting for the lock alone could read Points() too early. The cap of
        // 600 frames turns a lock that never clears into a failed expectation instead of a hang.
        for (int i = 0; i < 600 && (stage.m_LineLock || engine::Find("MovingPoint")); ++i)
            sw.tw.Frame();
    }
};

} // namespace

TEST_F(Lines, ALineIsRewardedOnceUntilItsOwnersChangeOrItEmpties) {
    Fill(0, 1);
    stage.LineCheck(false);
    EXPECT_EQ(stage.m_NewLineNumber, Rows{0});
    // The check keeps a copy of the row's owners. A later check compares against this copy to tell
    // a new line from one already rewarded.
    EXPECT_EQ(stage.m_StockBoxHit[0].xdata, Row(0));
    stage.LineCheck(false);
    EXPECT_EQ(stage.m_NewLineNumber, Rows{}) << "the same line at the next check";

    // The hole does not overwrite the remembered owners. With cell 4 back to 1 the row equals its
    // copy, so it is not new.
    Row(0)[4] = -1; // the block is lifted out and put back in the same cells
    stage.LineCheck(false);
    EXPECT_EQ(stage.m_StockLineNumber, Rows{0}) << "a broken row is remembered";
    Row(0)[4] = 1;
    stage.LineCheck(false);
    EXPECT_EQ(stage.m_NewLineNumber, Rows{});

    Row(0)[4] = -1; // refilled by a different block
    stage.LineCheck(false);
    // One different owner is enough: the row now reads 1,1,1,1,2,1,1,1,1,1 and no longer matches
    // the remembered ten 1s.
    Row(0)[4] = 2;
    stage.LineCheck(false);
    EXPECT_EQ(stage.m_NewLineNumber, Rows{0});

    Empty(0); // an empty row is forgotten
    stage.LineCheck(false);
    EXPECT_EQ(stage.m_StockLineNumber, Rows{});
    EXPECT_EQ(stage.m_StockBoxHit[0].xdata, Rows(10, -1));
    Row(0) = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    stage.LineCheck(false);
    EXPECT_EQ(stage.m_NewLineNumber, Rows{0});
}

TEST_F(Lines, ACheckWithoutEffectStartsNoEffect) {
    Fill(3, 1);
    stage.LineCheck(false);
    EXPECT_FALSE(stage.m_LineLock);
    EXPECT_FALSE(engine::Find("LineEffect"));
    // More frames than the ninety a label needs to pay, so a payment that is merely late would
    // show up too.
    sw.tw.Frame(100);
    EXPECT_EQ(Points(), 0);
}

TEST_F(Lines, EachPairOfRowsWithANewLinePaysTenOnce) {
    const struct {
        Rows rows;
        // Rows r and r + 1 with r even form a pair, so the pair is r / 2. Rows 2 and 3 share pair
        // 1 and pay 10, rows 3 and 4 lie in pairs 1 and 2 and pay 20, rows 0 to 5 fill three pairs
        // for 30, and rows 1 and 9 touch pairs 0 and 4 for 20.
        int points;
    } cases[] = {{{2, 3}, 10}, {{3, 4}, 20}, {{0}, 10}, {{0, 1, 2, 3, 4, 5}, 30}, {{1, 9}, 20}};
    for (const auto& c : cases) {
        for (int r = 0; r < 10; ++r)
            Empty(r);
        // Without this check on the empty board, row 3 of the second case would still be
        // remembered from the first with the same owner, and only row 4 would pay.
        stage.LineCheck(false); // forget earlier lines
        // Points add up in the manager, so each case has to start again from zero.
        sw.gm->GlobalParamTable(GameManager::STAGE_BOUNUS_POINT, 0);
        for (std::int32_t r : c.rows)
            Fill(r, 1);
        stage.LineCheck(true);
        // The lock is set inside LineCheck itself, before any frame has run.
        EXPECT_TRUE(stage.m_LineLock);
        RunEffects();
        EXPECT_FALSE(stage.m_LineLock);
        EXPECT_FALSE(stage.m_LineEffect);
        EXPECT_EQ(Points(), c.points) << "rows " << c.rows.front() << "..";
    }
}

TEST_F(Lines, TheEffectPlaysAtEachPairAndItsLabelPaysOnItsNinetiethFrame) {
    Fill(3, 1);
    Fill(4, 1);
    // The request list may already hold entries, so the test compares sizes. Two rows are filled
    // but just one request is added.
    const std::size_t feltBefore = engine::Vibration::Requests().size();
    stage.LineCheck(true);
    ASSERT_EQ(engine::Vibration::Requests().size(), feltBefore + 1) << "the filled row buzzes";
    EXPECT_EQ(engine::Vibration::Requests().back().moment, engine::Vibration::Moment::Line);
    engine::GameObjectRef first = engine::Find("LineEffect");
    ASSERT_TRUE(first);
    // The effect stands at the lower row of its pair: row 3 belongs to rows 2 and 3, so y is 2.
    // Row 4 starts its own pair, which gives the second effect y 4.
    EXPECT_FLOAT_EQ(first->transform().position().y, 2);
    EXPECT_FLOAT_EQ(first->transform().position().x, 5) << "the template's x stays";

    while (!engine::Find("MovingPoint"))
        sw.tw.Frame(); // the first effect has ended
    // The lock holds across the gap between two effects, until the last pair has been played.
    EXPECT_TRUE(stage.m_LineLock);
    sw.tw.Frame();
    engine::GameObjectRef second = engine::Find("LineEffect");
    ASSERT_TRUE(second);
    EXPECT_FLOAT_EQ(second->transform().position().y, 4);

    engine::GameObjectRef label = engine::Find("MovingPoint");
    EXPECT_EQ(label->GetComponent<engine::UIText>()->text, "+10");
    const glm::vec3 start = label->GetComponent<MovingPoint>()->StartPos;
    // The label starts at the screen position of column 9 on the pair's lower row.
    const glm::vec3 fromBoard = sw.camera->WorldToScreenPoint({9, 2, 0});
    EXPECT_FLOAT_EQ(start.x, fromBoard.x);
    EXPECT_FLOAT_EQ(start.y, fromBoard.y);
    // The label has already flown one frame while the second effect appeared. These 88 make 89,
    // and the single frame after them is the ninetieth, on which it pays.
    sw.tw.Frame(88);
    EXPECT_EQ(Points(), 0);
    sw.tw.Frame();
    EXPECT_EQ(Points(), 10);
    RunEffects();
    EXPECT_EQ(Points(), 20);
    EXPECT_FALSE(stage.m_LineLock);
}

TEST_F(Lines, APausedStagePaysAtOnceExceptAfterTimeUp) {
    sw.gm->m_SystemPause = true;
    Fill(0, 1);
    stage.LineCheck(true);
    // Paid inside LineCheck, with no frame run and no label.
    EXPECT_EQ(Points(), 10);
    EXPECT_FALSE(stage.m_LineLock);
    EXPECT_FALSE(engine::Find("LineEffect"));

    stage.m_TimeUpFlag = true;
    // Row 5 is a new line in a pair of its own, so only the time-up flag keeps the total at 10.
    // Row 0 is still full but already remembered.
    Fill(5, 1);
    stage.LineCheck(true);
    EXPECT_EQ(Points(), 10);
    EXPECT_FALSE(stage.m_LineLock);
}

TEST_F(Lines, ALaterCheckReplacesTheRunningEffectButTheOnePlayingStillPays) {
    Fill(0, 1);
    Fill(2, 1); // two pairs: the second waits its turn
    stage.LineCheck(true);
    sw.tw.Frame(2);
    // Rows 0 and 2 are remembered from the first check, so this one finds row 6 alone and does not
    // queue pair 2 again.
    Fill(6, 2);
    stage.LineCheck(true); // the first routine is stopped while pair 0 plays
    EXPECT_TRUE(stage.m_LineLock);
    RunEffects();
    EXPECT_EQ(Points(), 20) << "pair 0 (already playing) and pair 6; pair 2 never had its turn";
    EXPECT_FALSE(stage.m_LineLock);
}

TEST_F(Lines, AnEffectWithoutLineControlDoesNotLockTheStageForever) {
    // An object without a LineControl has no end callback to report back, so the stage must not
    // wait for it. The points are still paid, within one frame.
    stage.m_LineAnim = engine::Template{
        "Bare", [](engine::World& w) -> engine::GameObject& { return w.CreateObject("Bare"); }};
    Fill(0, 1);
    stage.LineCheck(true);
    sw.tw.Frame();
    EXPECT_FALSE(stage.m_LineLock);
    EXPECT_EQ(Points(), 10);
    EXPECT_TRUE(sw.tw.Logged("StageControl: the line effect has no LineControl"));
}

TEST(LineControl, EndRunsTheActionOnceAndRemovesTheWholeEffect) {
    engine::testing::TestWorld tw;
    engine::GameObjectRef effect = tw.world.Instantiate(stagetest::LineEffectTemplate());
    auto* control = effect->GetComponentInChildren<LineControl>();
    int calls = 0;
    control->m_EndCallback = [&calls] { ++calls; };
    control->EffectEnd();
    // The object lives on until the frame ends, so a second call can still reach the control; the
    // callback must not run again.
    control->EffectEnd();
    EXPECT_EQ(calls, 1);
    tw.Frame();
    // The control was looked up from the root through its children, and here the root's own
    // reference goes empty: the removal takes the whole effect.
    EXPECT_FALSE(effect);
}

TEST(MovingPoint, LabelShowsItsAmountWithASignForGains) {
    engine::testing::TestWorld tw;
    engine::GameObjectRef o = tw.world.Instantiate(stagetest::PointLabelTemplate());
    auto* mp = o->GetComponent<MovingPoint>();
    const struct {
        int point;
        // Only a gain gets a sign added; a loss brings its own minus and zero stays bare.
        const char* text;
    } cases[] = {{10, "+10"}, {-10, "-10"}, {0, "0"}};
    for (const auto& c : cases) {
        mp->SetUpPoint(c.point);
        EXPECT_EQ(o->GetComponent<engine::UIText>()->text, c.text);
        EXPECT_EQ(mp->m_SetPoint, c.point);
    }
}

TEST(MovingPoint, SlerpTurnsTheDirectionAndScalesTheLength) {
    const glm::vec3 a{2, 0, 0}, b{0, 4, 0};
    const glm::vec3 mid = SlerpVector(a, b, 0.5f);
    // Halfway between lengths 2 and 4 is 3, and halfway between the x and y axes is 45 degrees, so
    // both coordinates are about 2.12.
    EXPECT_NEAR(mid.x, 3 * std::cos(3.14159265f / 4), 1e-4);
    EXPECT_NEAR(mid.y, 3 * std::sin(3.14159265f / 4), 1e-4);
    const glm::vec3 end = SlerpVector(a, b, 1);
    EXPECT_NEAR(end.y, 4, 1e-4);
    // Degenerate inputs still give finite points on the way.
    const glm::vec3 fromZero = SlerpVector({0, 0, 0}, b, 0.5f);
    // A zero vector has no direction, so the result follows b, at half its length.
    EXPECT_NEAR(fromZero.y, 2, 1e-4);
    const glm::vec3 opposite = SlerpVector(a, -a, 0.5f);
    // Between opposite vectors the turn has no unique plane, so the test fixes only the length and
    // leaves the direction open.
    EXPECT_NEAR(glm::length(opposite), 2, 1e-4);
}

// --- free areas -------------------------------------------------------------

namespace {

struct FreeAreas : ::testing::Test {
    engine::testing::TestWorld tw;
    StageControl& stage = tw.world.CreateObject("StageControl").AddComponent<StageControl>();
    explicit FreeAreas(int columns = 4, int rows = 4) {
        stage.tX_SIZE = columns;
        stage.tY_SIZE = rows;
        stage.m_FreeAreaObject = stagetest::MarkerTemplate();
        // The sizes have to be set before this call, which lays out the rows from them.
        stage.BuildBoard();
    }
    void Own(int row, int col) { stage.m_BoxHit.at(std::size_t(row)).xdata.at(std::size_t(col)) = 0; }
    std::vector<std::vector<float>> Areas() const {
        std::vector<std::vector<float>> out;
        for (auto& a : stage.m_FreeAreaBox)
            out.push_back({a.rect.x, a.rect.y, a.rect.width, a.rect.height});
        return out;
    }
};

using Rects = std::vector<std::vector<float>>;

} // namespace

TEST_F(FreeAreas, RectanglesGrowDownAndShrinkToTheFreeCellsBelow) {
    Own(0, 0);
    Own(0, 3);
    Own(1, 0);
    stage.LineCheck(false);
    // Only rows holding an owned cell are searched; rows 2 and 3 are empty and give no area.
    EXPECT_EQ(stage.m_FreeAreaLineNumber, (Rows{0, 1}));
    // Row 1 is free at columns 1 to 3, but row 0 has only two free cells below, so the width is
    // cut from 3 to 2 and the height grows to 2. Column 3 of row 1 is left over as a single cell.
    EXPECT_EQ(Areas(), (Rects{{1, 0, 2, 2}, {3, 1, 1, 1}}));
    ASSERT_EQ(stage.m_FreeAreaBox.size(), 2u);
    const engine::GameObjectRef first = stage.m_FreeAreaBox[0].mFreeAreaObject;
    const engine::GameObjectRef second = stage.m_FreeAreaBox[1].mFreeAreaObject;
    ASSERT_TRUE(first && second);
    // A marker sits at the centre of its rectangle and is scaled to its size: 1 + 2 / 2 = 2 across
    // and 0 + 2 / 2 = 1 up.
    EXPECT_EQ(first->transform().localPosition, glm::vec3(2, 1, 0));
    EXPECT_EQ(first->transform().localScale, glm::vec3(2, 2, 1));
    EXPECT_EQ(second->transform().localPosition, glm::vec3(3.5f, 1.5f, 0));
    EXPECT_EQ(second->transform().localScale, glm::vec3(1, 1, 1));
    // Marks: the rectangle's bottom row times 10000, OR its left column; the first cell found keeps 0.
    EXPECT_EQ(stage.m_BoxHit[1].m_FreeAreaIndex, (Rows{-1, 0, 1, 0}));
    // For the first rectangle the mark is 0 * 10000 | 1 = 1. The second has a single cell, which
    // is also its first, so it shows 0.
    EXPECT_EQ(stage.m_BoxHit[0].m_FreeAreaIndex, (Rows{-1, 1, 1, -1}));

    // The next check replaces the markers.
    stage.LineCheck(false);
    // Destroyed markers disappear only with the next frame, so the old reference is tested after
    // it.
    tw.Frame();
    EXPECT_FALSE(first);
    EXPECT_EQ(stage.m_FreeAreaBox.size(), 2u);
}

TEST_F(FreeAreas, WidthIsCutToTheCountOfFreeCellsNotTheirRun) {
    // Row 1: a free run of three at columns 0..2; row 0 below it: free, taken, free.
    Own(1, 3);
    Own(0, 1);
    Own(0, 3);
    stage.LineCheck(false);
    ASSERT_FALSE(stage.m_FreeAreaBox.empty());
    // Two free cells lie below the run of three, so the width becomes 2, counted from column 0,
    // although column 1 is taken.
    EXPECT_EQ(Areas().front(), (std::vector<float>{0, 0, 2, 2})) << "covers the taken middle cell";
}

TEST_F(FreeAreas, AFlatBlockOnTheBottomRowGivesOneRowHighRectangles) {
    Own(0, 1);
    Own(0, 2);
    stage.LineCheck(false);
    EXPECT_EQ(stage.m_FreeAreaLineNumber, Rows{0});
    // Nothing lies below row 0, so the height stays 1 and the two free cells on either side of the
    // block stay separate.
    EXPECT_EQ(Areas(), (Rects{{0, 0, 1, 1}, {3, 0, 1, 1}}));
}
