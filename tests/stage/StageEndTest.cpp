// The start message and the end of a stage.
#include "tests/stage/StageFixture.h"

#include <gtest/gtest.h>

using stagetest::BlockTemplate;
using stagetest::Stage;
using stagetest::StageWorld;

namespace {

// Every stage gets the same block list, so tests tell stages apart by number alone. Without blocks
// the stages have nothing to spawn and can end straight away.
std::vector<GameDatas> Stages(int count, std::vector<engine::Template> blocks = {}) {
    std::vector<GameDatas> out;
    for (int i = 0; i < count; ++i)
        out.push_back(Stage(blocks));
    return out;
}

// A bare scene whose single object lets a test see that the scene change has really happened.
// Register it before the end sequence asks for "Result".
void RegisterResult(StageWorld& sw) {
    sw.tw.world.RegisterScene("Result", [](engine::World& w) { w.CreateObject("ResultScene"); });
}

std::shared_ptr<GlobalParamList> TutorialOrder(StageWorld& sw) {
    return ParamList(sw.gm->GlobalParamTable(GameManager::TUTORIAL_INDEX_TABLE));
}

} // namespace

TEST(StageStart, SetUpWaitsForTheManagerSpawnsAndShowsTheStartPanel) {
    StageWorld sw{Stages(3, {BlockTemplate("A", {{0, 0}}), BlockTemplate("B", {{0, 0}, {1, 0}})}), 1};
    while (!sw.stage->m_ActiveStartMessage)
        sw.tw.Frame();
    EXPECT_TRUE(sw.tw.Logged("NowScene is [}")); // the test world has no scene name
    EXPECT_TRUE(sw.gm->m_SystemPause);
    EXPECT_TRUE(sw.stage->m_StartPanel->activeSelf());
    EXPECT_EQ(sw.stage->m_StartMessageUIText->text, "STAGE2");
    EXPECT_EQ(sw.stage->m_StatusStageMessage->text, "STAGE2");
    EXPECT_EQ(sw.stage->m_BornObjects.size(), 2u);
    EXPECT_EQ(sw.Param(GameManager::STAGE_BOUNUS_POINT), 0);
    EXPECT_EQ(ParamBool(sw.gm->GlobalParamTable(GameManager::ROTATE_TUTORIAL_FLAG)), false);
    // The fixture's spawn area spans x 0.5 to 8.5 and y 11.5 to 14.5. Rounded down to whole units,
    // roots land on 0 to 8 and 11 to 14, inside these limits.
    for (int i = 0; i < 2; ++i) {
        const glm::vec3 p = sw.BlockObject(i).transform().position();
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 9);
        EXPECT_GE(p.y, 11);
        EXPECT_LE(p.y, 15);
        EXPECT_EQ(p.x, std::floor(p.x)) << "aligned to whole units";
        EXPECT_EQ(p.y, std::floor(p.y));
    }
    sw.tw.Frame(30);
    EXPECT_FALSE(sw.stage->m_Init) << "play waits for the panel";
    // Sent by object and method name, so the name lookup is tested too; StartPlay calls the method
    // directly.
    sw.tw.world.Send("StageControl", "TouchStartPanel");
    sw.tw.Frame();
    EXPECT_FALSE(sw.stage->m_StartPanel->activeSelf());
    EXPECT_FALSE(sw.gm->m_SystemPause);
    EXPECT_TRUE(sw.stage->m_Init);
    sw.tw.Frame();
    EXPECT_EQ(sw.stage->m_Point->text, "$0");
}

TEST(StageStart, AZeroWidthSpawnAreaPutsEveryBlockAtItsLeftEdge) {
    // Runs after the fixture has filled its own values and before the creation step, so this area
    // is the one used. With width 0 both x limits are 3, while y can still vary from 12 to 14.
    auto narrow = [](StageControl& s) { s.m_BornArea = {3, 12, 0, 2}; };
    StageWorld sw{Stages(1, {BlockTemplate("A", {{0, 0}}), BlockTemplate("B", {{0, 0}})}), 0, narrow};
    while (!sw.stage->m_ActiveStartMessage)
        sw.tw.Frame();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(sw.BlockObject(i).transform().position().x, 3);
}

TEST(StageStart, TheDebugStageIsPlayedWhateverTheStageNumber) {
    // Three blocks against one in each normal stage, so the spawn count shows which was played.
    // Stage number 1 is valid here, which rules out a mere fallback.
    auto debug = [](StageControl& s) {
        s.m_DebugStageDataEnable = true;
        s.m_DebugStageData = stagetest::Stage(
            {BlockTemplate("D", {{0, 0}}), BlockTemplate("D", {{0, 0}}), BlockTemplate("D", {{0, 0}})});
    };
    StageWorld sw{Stages(2, {BlockTemplate("A", {{0, 0}})}), 1, debug};
    while (!sw.stage->m_ActiveStartMessage)
        sw.tw.Frame();
    EXPECT_EQ(sw.stage->m_BornObjects.size(), 3u);
}

TEST(StageStart, AStageNumberWithoutStageDataIsReportedAndNothingIsPlayed) {
    StageWorld sw{Stages(2, {BlockTemplate("A", {{0, 0}})}), 5};
    // A fixed number of frames, because waiting for the start message could loop forever when no
    // stage is set up.
    sw.tw.Frame(10);
    EXPECT_TRUE(sw.tw.Logged("StageControl: no stage data for stage number 5 (2 stages)"));
    EXPECT_TRUE(sw.stage->m_BornObjects.empty());
    EXPECT_FALSE(sw.stage->m_Init);
}

TEST(StageStart, TutorialOrderStartsWithPictureZeroAndThenDrawsPermutations) {
    {
        StageWorld sw{Stages(3, {BlockTemplate("A", {{0, 0}})}), 0};
        while (!sw.stage->m_ActiveStartMessage)
            sw.tw.Frame();
        EXPECT_EQ(sw.stage->mStartTutorialImage->sprite->name, "tutorial_0");
        ASSERT_TRUE(TutorialOrder(sw));
        // The list exists but holds nothing, unlike the absent key in the second half of this
        // test.
        EXPECT_TRUE(TutorialOrder(sw)->empty());
    }
    {
        // Stage 2 first in a run: the key is absent, a fresh permutation is drawn.
        StageWorld sw{Stages(3, {BlockTemplate("A", {{0, 0}})}), 2};
        while (!sw.stage->m_ActiveStartMessage)
            sw.tw.Frame();
        auto order = TutorialOrder(sw);
        ASSERT_TRUE(order);
        ASSERT_EQ(order->size(), 1u) << "one picture left of a permutation of two";
        const std::string shown = sw.stage->mStartTutorialImage->sprite->name;
        // With two pictures, the one left in the order tells which was taken: if 0 is left,
        // picture 1 must be showing.
        EXPECT_EQ(shown, order->front() == 0 ? "tutorial_1" : "tutorial_0");
    }
}

TEST(StageEnd, AnEmptyStageEndsAtOnceAndGoesToTheResultWithTheNextStageNumber) {
    StageWorld sw{Stages(3), 1};
    RegisterResult(sw);
    sw.StartPlay();
    EXPECT_FALSE(sw.stage->m_AllEndFlag);
    // The end is noticed by the first frame after play begins, not by StartPlay itself.
    sw.tw.Frame();
    EXPECT_TRUE(sw.stage->m_AllEndFlag);
    EXPECT_TRUE(sw.gm->m_SystemPause);
    EXPECT_TRUE(sw.stage->m_AllInBugMesg->activeSelf());
    EXPECT_EQ(sw.Param(GameManager::CLEAR_STAGE_NUMBER), 1);
    EXPECT_EQ(sw.Param(GameManager::CLEAR_TIME_PERS), 80);
    for (auto& m : sw.stage->m_lineMesg)
        EXPECT_FALSE(m->activeSelf()) << "no lines, no line message";
    // 120 + 15 ends of frame for each of the two messages, then the request.
    sw.tw.Frame(268);
    EXPECT_EQ(sw.Param(GameManager::STAGE_NUMBER), 1);
    EXPECT_NE(sw.gm->m_NextSceneName, "Result");
    sw.tw.Frame(2);
    EXPECT_EQ(sw.Param(GameManager::STAGE_NUMBER), 2);
    EXPECT_EQ(sw.gm->m_NextSceneName, "Result");
    sw.tw.Frame(3);
    EXPECT_TRUE(engine::Find("ResultScene"));
    // The cleared stage keeps its number 1 for the result scene although STAGE_NUMBER has already
    // moved on to 2.
    EXPECT_EQ(sw.Param(GameManager::CLEAR_STAGE_NUMBER), 1);
}

TEST(StageEnd, AfterTheLastStageTheNumberWrapsToZero) {
    StageWorld sw{Stages(2), 1};
    RegisterResult(sw);
    sw.StartPlay();
    // 300 frames outlast the 270 of both messages. The next number would be 1 + 1 = 2, which
    // equals the stage count and so becomes 0.
    sw.tw.Frame(300);
    EXPECT_EQ(sw.Param(GameManager::STAGE_NUMBER), 0);
    EXPECT_EQ(sw.gm->m_NextSceneName, "Result");
}

TEST(StageEnd, TheLineMessageFollowsTheCountOfFullRows) {
    // `shown` is an index into m_lineMesg, and the text is the fixture's format at that index with
    // the row count put in. Rows 3 and 4 sit on either side of the first message; 10 rows still
    // use the second format, not the third.
    const struct {
        int fullRows;
        int shown;        // -1: none
        const char* text; // the words shown: the rows, never points
    } cases[] = {{3, -1, ""}, {4, 0, "4 LINES!"}, {8, 1, "GREAT! 8 LINES"}, {10, 1, "GREAT! 10 LINES"}};
    for (const auto& c : cases) {
        StageWorld sw{Stages(1, {BlockTemplate("A", {{0, 0}})})};
        sw.StartPlay();
        // Fills whole rows directly instead of playing blocks into them: for 4 rows, rows 0 to 3
        // have every cell set to 0.
        for (int r = 0; r < c.fullRows; ++r)
            std::fill(sw.stage->m_BoxHit[std::size_t(r)].xdata.begin(),
                      sw.stage->m_BoxHit[std::size_t(r)].xdata.end(), 0);
        sw.Block(0).m_Mode = eBlockJobMode::eMODE_FREEDOWN; // counted as resting
        sw.Block(0).m_Stoping = true;
        sw.Block(0).m_Vector = {0, 0, 0};
        sw.gm->m_SystemPause = true; // keep the block from its own fall step changing the board
        // Relies on the end check still running while the system pause is set.
        while (!sw.stage->m_AllEndFlag)
            sw.tw.Frame();
        sw.tw.Frame(140); // past the all-placed message (120 + 15 ends of frame)
        // A `shown` of -1 matches no index, so all three messages must then be hidden.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sw.stage->m_lineMesg[std::size_t(i)]->activeSelf(), i == c.shown)
                << c.fullRows << " rows";
        if (c.shown >= 0) {
            EXPECT_EQ(sw.stage->m_lineMesgText[std::size_t(c.shown)]->text, c.text);
        }
        // 260 frames in all: the line message starts after 135 and its 120 are over at 255, so
        // this looks into the last 15 before the scene request.
        sw.tw.Frame(120);
        for (auto& m : sw.stage->m_lineMesg)
            EXPECT_FALSE(m->activeSelf());
    }
}

TEST(StageEnd, ABlockThatIsHeldOrFallingKeepsTheStageGoing) {
    StageWorld sw{Stages(1, {BlockTemplate("A", {{0, 0}}), BlockTemplate("B", {{0, 0}})})};
    sw.StartPlay();
    // Block 0 is put at rest so that the held block 1 alone must keep the stage open. A check that
    // stopped at the first block would fail here.
    sw.Block(0).m_Mode = eBlockJobMode::eMODE_FREEDOWN;
    sw.Block(0).m_Stoping = true;
    sw.Block(1).m_Mode = eBlockJobMode::eMODE_TOUCHSTOP;
    sw.tw.Frame(5);
    EXPECT_FALSE(sw.stage->m_AllEndFlag);
}

TEST(StageStart, ATemplateWithoutABlockIsReportedAndTheRestStillSpawn) {
    // Placed between two good templates, so that skipping it would leave a gap if entries were
    // numbered by template position.
    engine::Template bare{"Bare",
                          [](engine::World& w) -> engine::GameObject& { return w.CreateObject("Bare"); }};
    StageWorld sw{Stages(1, {BlockTemplate("A", {{0, 0}}), bare, BlockTemplate("B", {{0, 0}})})};
    // The frame limit turns an endless set-up into a failed assertion instead of a test run that
    // never finishes.
    for (int i = 0; i < 10 && !sw.stage->m_ActiveStartMessage; ++i)
        sw.tw.Frame();
    ASSERT_TRUE(sw.stage->m_ActiveStartMessage) << "the set-up does not hang on the bad template";
    EXPECT_TRUE(sw.tw.Logged("StageControl: block template \"Bare\" carries no blockbase"));
    ASSERT_EQ(sw.stage->m_BornObjects.size(), 2u);
    // "B" is template 2 but entry 1: entries count the blocks that spawned, and the sort table has
    // one index for each of them.
    EXPECT_EQ(sw.Block(1).m_EntryIndex, 1);
    EXPECT_EQ(sw.stage->m_SortIndexTable, (std::vector<std::int32_t>{0, 1}));
}

TEST(StageStart, WithoutTutorialPicturesTheStartPanelStillWorks) {
    auto noPictures = [](StageControl& s) { s.m_StageTutorial.clear(); };
    // Stage 2 is used because a stage after the first draws its picture from a permutation, which
    // here has no pictures to draw from.
    StageWorld sw{Stages(3, {BlockTemplate("A", {{0, 0}})}), 2, noPictures};
    for (int i = 0; i < 10 && !sw.stage->m_ActiveStartMessage; ++i)
        sw.tw.Frame();
    ASSERT_TRUE(sw.stage->m_ActiveStartMessage);
    sw.stage->TouchStartPanel();
    sw.tw.Frame(2);
    EXPECT_TRUE(sw.stage->m_Init);
}
