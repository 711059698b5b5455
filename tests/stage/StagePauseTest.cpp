// The stage's pause in the shipped stage scene: the page being hidden pauses
// it like Escape does, showing the page again keeps it paused until RESUME, and
// a press on the stage's own buttons never picks the block drawn under them.
#include "game/stage/StagePause.h"
#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/UI.h"
#include "engine/sdk/Social.h"
#include "engine/testing/TestWorld.h"
#include "game/stage/StageControl.h"
#include "game/stage/blockbase.h"
#include "tests/flow/FlowFixture.h"
#include "tests/stage/StageFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct PausedStage : ::testing::Test {
    engine::testing::TestWorld tw;
    StageControl* stage = nullptr;
    StagePause* pause = nullptr;

    PausedStage() {
        content::RegisterScenes(tw.world);
        tw.world.LoadSceneAsync("Stage02");
        for (int i = 0; i < 20 && !(stage && stage->m_ActiveStartMessage); ++i) {
            tw.Frame();
            stage = tw.world.FindObjectOfType<StageControl>();
        }
        tw.world.Send("StageControl", "TouchStartPanel");
        tw.Frame(3);
        pause = tw.world.FindObjectOfType<StagePause>();
    }
    bool PanelShown() const { return pause->m_PausePanel->activeSelf(); }
    glm::vec2 ScreenMiddle(const char* name) const {
        float x, y, w, h;
        engine::Find(name)->GetComponent<engine::UIRect>()->ScreenRect(x, y, w, h);
        return {x + w / 2, y + h / 2};
    }
};

} // namespace

TEST_F(PausedStage, HidingTheGameOpensThePanelAndShowingItKeepsThePause) {
    ASSERT_TRUE(stage && stage->m_Init && pause);
    engine::sdk::Social::OnWindowVisibilityChanged(false);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    tw.Frame();
    EXPECT_TRUE(PanelShown());
    engine::sdk::Social::OnWindowVisibilityChanged(true);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the panel still holds the stage";
    tw.Frame(30);
    EXPECT_TRUE(PanelShown());
    tw.world.Send("StageControl", "OnClickResume");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(PanelShown());
}

TEST_F(PausedStage, APressOnThePauseButtonPicksNoBlockUnderIt) {
    ASSERT_TRUE(stage && stage->m_Init && pause);
    const glm::vec2 button = ScreenMiddle("PauseButton");
    const glm::vec3 world = stage->m_MainCamera->ScreenToWorldPoint({button.x, button.y, 0});
    // A waiting block put where the button is drawn (its pick area reaches there).
    blockbase& block = *stage->m_BornObjects.at(0).m_Scr;
    block.transform().SetPosition({std::floor(world.x), std::floor(world.y), 0});
    tw.Frame();
    tw.Down(1, button);
    tw.Frame();
    EXPECT_EQ(stage->m_TouchID, -1);
    tw.Up(1, button);
    tw.Frame();
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(block.m_Mode, eBlockJobMode::eMODE_STOP);
}

TEST(StagePause, ThePausedWallClockNeitherEndsTheStageNorCostsTheTimeBonus) {
    stagetest::StageWorld sw{{stagetest::Stage({stagetest::BlockTemplate("A", {{0, 0}})}, 1, 0)}};
    auto& pause = sw.stage->gameObject().AddComponent<StagePause>();
    pause.m_StageControl = sw.stage;
    sw.StartPlay();
    pause.OnClickPause();
    // The last block comes to rest while the stage stands still: no end yet.
    sw.Block(0).m_Mode = eBlockJobMode::eMODE_FREEDOWN;
    sw.Block(0).m_Stoping = true;
    sw.Block(0).m_Vector = {0, 0, 0};
    sw.tw.Frame(10);
    EXPECT_FALSE(sw.stage->m_AllEndFlag);
    // Five minutes away, far past the one-minute limit on the wall clock.
    engine::Time::AdvanceWallClock(engine::TimeSpan(0, 5, 0));
    pause.OnClickResume();
    sw.tw.Frame();
    ASSERT_TRUE(sw.stage->m_AllEndFlag);
    EXPECT_EQ(sw.Param(GameManager::CLEAR_TIME_PERS), 80) << "the time spent paused is not counted";
}
