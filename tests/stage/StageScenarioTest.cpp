// The first stage of the game played through the real stage scene with
// pointer input, as a player plays it: both bars dragged onto the bottom row
// complete a line worth 10, and the stage ends in the result scene.
#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/UI.h"
#include "engine/testing/TestWorld.h"
#include "game/flow/GameManager.h"
#include "game/stage/StageControl.h"
#include "game/stage/blockbase.h"

#include <gtest/gtest.h>

namespace {

struct Player {
    engine::testing::TestWorld& tw;
    int finger = 1;

    glm::vec2 Screen(glm::vec2 world) const {
        const glm::vec3 s = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }
    StageControl& Stage() const { return *engine::World::current().FindObjectOfType<StageControl>(); }

    // Picks the block where the first cell of `entry` is drawn, drags it so
    // that its root lands on `root`, lets go, and waits until it rests.
    // Returns the picked block.
    blockbase& DropAt(int entry, glm::vec2 root) {
        blockbase& touched = *Stage().m_BornObjects.at(std::size_t(entry)).m_Scr;
        const glm::vec3 cell = touched.m_BaseFrame->transform().position();
        tw.Down(finger, Screen({cell.x, cell.y}));
        tw.Frame();
        EXPECT_TRUE(Stage().getscr) << "a block is picked";
        blockbase& held = *Stage().getscr;
        tw.Move(finger, Screen(root + glm::vec2(0.5f, 0.5f)));
        tw.Frame();
        tw.Up(finger, Screen(root + glm::vec2(0.5f, 0.5f)));
        tw.Frame();
        EXPECT_EQ(held.m_Mode, eBlockJobMode::eMODE_FREEDOWN);
        for (int i = 0; i < 200 && !held.m_Stoping; ++i)
            tw.Frame();
        ++finger;
        return held;
    }
};

} // namespace

TEST(StageScenario, FirstStageCompletedLineByLineEndsInTheResultScene) {
    engine::testing::TestWorld tw;
    content::RegisterScenes(tw.world);
    tw.world.LoadSceneAsync("Stage02");
    Player player{tw};
    for (int i = 0; i < 20 && !engine::World::current().FindObjectOfType<StageControl>(); ++i)
        tw.Frame();
    StageControl* stage = engine::World::current().FindObjectOfType<StageControl>();
    ASSERT_NE(stage, nullptr);
    for (int i = 0; i < 20 && !stage->m_ActiveStartMessage; ++i)
        tw.Frame();
    ASSERT_TRUE(stage->m_ActiveStartMessage);
    ASSERT_EQ(stage->m_BornObjects.size(), 2u) << "stage 1: two bars of five";
    EXPECT_TRUE(tw.Logged("NowScene is [Stage02}"));

    // The replay's way in: a send to the object named StageControl.
    tw.world.Send("StageControl", "TouchStartPanel");
    tw.Frame(2);
    ASSERT_TRUE(stage->m_Init);
    EXPECT_EQ(stage->m_ProgressText->text, "01.00");

    // Held by their middles, the bars' roots stand two cells right of their left ends.
    blockbase& first = player.DropAt(0, {2, 5});
    EXPECT_TRUE(first.m_Stoping);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(stage->m_BoxHit[0].xdata[std::size_t(x)], first.m_EntryIndex);
    EXPECT_TRUE(stage->m_NewLineNumber.empty());

    const int other = 1 - first.m_EntryIndex;
    blockbase& second = player.DropAt(other, {7, 5});
    EXPECT_TRUE(second.m_Stoping);
    EXPECT_EQ(stage->m_NewLineNumber, std::vector<std::int32_t>{0});
    EXPECT_TRUE(stage->m_LineLock);
    tw.Frame();
    EXPECT_TRUE(stage->m_AllEndFlag);
    EXPECT_EQ(ParamInt(GameManager::Instance()->GlobalParamTable(GameManager::CLEAR_STAGE_NUMBER)), 0);

    // The effect plays, its label flies to the score, and the end messages run.
    for (int i = 0; i < 200 && stage->m_Point->text != "$10"; ++i)
        tw.Frame();
    EXPECT_EQ(stage->m_Point->text, "$10");
    EXPECT_FALSE(stage->m_LineLock);
    for (int i = 0; i < 400 && tw.world.activeSceneName() != "Result"; ++i)
        tw.Frame();
    EXPECT_EQ(tw.world.activeSceneName(), "Result");
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(ParamInt(gm->GlobalParamTable(GameManager::STAGE_NUMBER)), 1);
    EXPECT_EQ(ParamInt(gm->GlobalParamTable(GameManager::STAGE_BOUNUS_POINT)), 10);
}

TEST(StageScenario, TimeUpRetryButtonReloadsTheStageWithTheSameManager) {
    engine::testing::TestWorld tw;
    content::RegisterScenes(tw.world);
    tw.world.LoadSceneAsync("Stage02");
    for (int i = 0; i < 20 && !engine::World::current().FindObjectOfType<StageControl>(); ++i)
        tw.Frame();
    StageControl* stage = engine::World::current().FindObjectOfType<StageControl>();
    ASSERT_NE(stage, nullptr);
    for (int i = 0; i < 20 && !stage->m_ActiveStartMessage; ++i)
        tw.Frame();
    tw.world.Send("StageControl", "TouchStartPanel");
    for (int i = 0; i < 4000 && !stage->m_TimeUpFlag; ++i)
        tw.Frame();
    ASSERT_TRUE(stage->m_TimeUpFlag);
    tw.Frame(180);
    engine::GameObjectRef retry = engine::Find("RetryButton");
    ASSERT_TRUE(retry) << "the time-up buttons are shown";

    // A tap on the retry button, through the same pointer path a finger takes.
    float x, y, w, h;
    retry->GetComponent<engine::UIRect>()->ScreenRect(x, y, w, h);
    const glm::vec2 centre{x + w / 2, y + h / 2};
    const engine::Ref<StageControl> before(stage);
    tw.Down(1, centre);
    tw.Frame();
    tw.Up(1, centre);
    tw.Frame();
    for (int i = 0; i < 5 && before; ++i)
        tw.Frame();
    EXPECT_FALSE(before) << "the old controller went with its scene";
    StageControl* again = engine::World::current().FindObjectOfType<StageControl>();
    ASSERT_NE(again, nullptr);
    // The manager survived the load, so the new set-up runs straight through.
    EXPECT_TRUE(again->m_ActiveStartMessage);
    EXPECT_EQ(engine::World::current().FindObjectsOfType<GameManager>().size(), 1u);
    EXPECT_EQ(tw.LogCount("NowScene is [Stage02}"), 2);
    GameManager* gm = GameManager::Instance();
    EXPECT_EQ(ParamInt(gm->GlobalParamTable(GameManager::STAGE_NUMBER)), 0) << "a retry keeps the stage";
    EXPECT_FALSE(again->m_TimeUpFlag);
    EXPECT_EQ(again->m_BornObjects.size(), 2u);
}
