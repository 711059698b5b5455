/*
 * Checks the result screen by storing stage and bonus values in the manager's global parameters,
 * changing to the Result scene and reading the texts and rank objects of its ResultControl. The
 * values have to be stored before the scene change is requested, because the screen takes them at
 * its start-up. That start-up ends one frame after the scene goes idle, so the tests run an extra
 * frame before they look. The rank boundaries are also tested directly, without a scene.
 */
#include "tests/flow/FlowFixture.h"

#include "game/flow/ResultControl.h"

namespace {

// The total is 100 points plus both bonuses, so 80 and 40 give a bonus of $120 and a total of
// $220. A negative amount has its sign after the dollar: -150 gives "$-150" and "$-50".
struct ResultCase {
    std::int32_t stage, timeBonus, stageBonus;
    const char *bonus, *total;
    int rank;
};

} // namespace

class ResultSceneTest : public FlowTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultSceneTest, ShowsTotalsAndOneRank) {
    const ResultCase c = GetParam();
    StartAt("Title");
    RunUntilInitialized();
    Manager()->GlobalParamTable(GameManager::STAGE_NUMBER, c.stage);
    Manager()->GlobalParamTable(GameManager::CLEAR_TIME_PERS, c.timeBonus);
    Manager()->GlobalParamTable(GameManager::STAGE_BOUNUS_POINT, c.stageBonus);
    ASSERT_TRUE(Manager()->ChangeRequestNextStage("Result"));
    RunUntilIdleIn("Result");
    tw.Frame(); // the result's start-up runs at the end of the frame

    EXPECT_EQ(tw.LogCount("NowScene is [Result}"), 1);
    ResultControl* result = engine::Find("Result")->GetComponent<ResultControl>();
    ASSERT_NE(result, nullptr);
    // No cleared stage is stored in this test, so the line shows the stage number as it stands,
    // and stage 0 reads "STAGE 0".
    EXPECT_EQ(result->m_StageText->text, "STAGE " + std::to_string(c.stage));
    EXPECT_EQ(result->m_PointText->text, "$100");
    EXPECT_EQ(result->m_BonusText->text, c.bonus);
    EXPECT_EQ(result->m_TotalText->text, c.total);
    ASSERT_EQ(result->m_TotalBug.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(result->m_TotalBug[std::size_t(i)]->activeSelf(), i == c.rank) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Totals, ResultSceneTest,
    ::testing::Values(ResultCase{1, 0, 0, "$0", "$100", 0}, ResultCase{2, 80, 40, "$120", "$220", 2},
                      ResultCase{0, 50, -30, "$20", "$120", 1}, ResultCase{3, 0, 20, "$20", "$120", 1},
                      ResultCase{4, 80, 20, "$100", "$200", 2}, ResultCase{5, 0, -150, "$-150", "$-50", 0}));

// The stage end keeps the cleared stage and then advances the stage number,
// which wraps to 0 after the last stage; the line names the cleared stage.
struct StageLineCase {
    std::int32_t cleared, next;
    const char* line;
};

class ResultStageLineTest : public FlowTest, public ::testing::WithParamInterface<StageLineCase> {};

TEST_P(ResultStageLineTest, NamesTheClearedStageCountedFromOne) {
    const StageLineCase c = GetParam();
    StartAt("Title");
    RunUntilInitialized();
    Manager()->GlobalParamTable(GameManager::CLEAR_STAGE_NUMBER, c.cleared);
    Manager()->GlobalParamTable(GameManager::STAGE_NUMBER, c.next);
    ASSERT_TRUE(Manager()->ChangeRequestNextStage("Result"));
    RunUntilIdleIn("Result");
    tw.Frame();
    EXPECT_EQ(engine::Find("Result")->GetComponent<ResultControl>()->m_StageText->text, c.line);
}

// Only the last case tells the two numbers apart: cleared stage 9 gives 9 + 1 = 10, while the next
// stage is already 0.
INSTANTIATE_TEST_SUITE_P(Stages, ResultStageLineTest,
                         ::testing::Values(StageLineCase{0, 1, "STAGE 1"}, StageLineCase{4, 5, "STAGE 5"},
                                           StageLineCase{9, 0, "STAGE 10"}));

TEST_F(FlowTest, ResultStartedOnItsOwnShowsZerosAndTheLowestRank) {
    StartAt("Result");
    RunUntilInitialized();
    tw.Frame();
    ResultControl* result = engine::Find("Result")->GetComponent<ResultControl>();
    EXPECT_EQ(result->m_StageText->text, "STAGE 0");
    EXPECT_EQ(result->m_TotalText->text, "$100");
    EXPECT_TRUE(result->m_TotalBug[0]->activeSelf());
    EXPECT_FALSE(result->m_TotalBug[1]->activeSelf());
}

TEST_F(FlowTest, TapOnResultStartsTheStageAndTapsDuringStartupAreIgnored) {
    StartAt("Result");
    // Send returns true although the tap is refused, so the scene name three frames later is what
    // shows that nothing started.
    ASSERT_TRUE(tw.world.Send("Result", "OnClickScreen")); // manager still starting: refused
    tw.Frame(3);
    EXPECT_EQ(tw.world.activeSceneName(), "Result");
    tw.Down(0, {100, 100});
    tw.Up(0, {100, 100});
    RunUntilIdleIn("Stage02");
}

TEST(ResultRank, Boundaries) {
    struct Case {
        std::int64_t total;
        int rank;
    };
    // The pairs 119/120 and 199/200 sit on each side of the two cuts: rank 1 starts at 120 and
    // rank 2 at 200, and a negative total still gets rank 0.
    for (Case c : {Case{-50, 0}, {119, 0}, {120, 1}, {199, 1}, {200, 2}, {100000, 2}}) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(ResultControl::RankIndex(c.total), c.rank);
    }
}
