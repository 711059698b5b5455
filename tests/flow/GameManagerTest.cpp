/*
 * Checks the game manager's start-up, its scene changes behind the loading mask, its singleton
 * access, and its scoring and parameter rules. Nearly all tests start the title scene through
 * FlowTest and then step single frames, because the manager moves from None to SceneIdle, and for
 * a change through SceneInit and SceneLoadWait back to SceneIdle. A request is accepted only in
 * SceneIdle, so most tests first wait for initialization. Frame counts matter here: a load starts
 * in one frame and completes in the next.
 */
#include "tests/flow/FlowFixture.h"

#include "engine/core/Time.h"

using Mode = GameManager::GameMode;
using Singleton = VaroLib::Pattern::SingletonBehaviour<GameManager>;

// ------------------------------------------------------------ start-up

TEST_F(FlowTest, StartupReportsInitializeInItsThirdFrame) {
    StartAt("Title"); // frame 1: the title scene copies the manager's template
    ASSERT_TRUE(Singleton::isInstance());
    GameManager* gm = Manager();
    EXPECT_FALSE(gm->Initialize());
    EXPECT_EQ(gm->m_GameMode, Mode::None);
    tw.Frame(); // frame 2: the nested user start-up
    EXPECT_FALSE(gm->Initialize());
    // Idle comes one frame before Initialize turns true, so the two are not the same signal.
    EXPECT_EQ(gm->m_GameMode, Mode::SceneIdle);
    tw.Frame(); // frame 3
    EXPECT_TRUE(gm->Initialize());
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
}

TEST_F(FlowTest, TitleStartLogsSceneAndStartsAtStageZero) {
    StartAt("Title");
    RunUntilInitialized();
    tw.Frame();
    // The mismatched brackets are part of the logged text and have to be matched as they are.
    EXPECT_EQ(tw.LogCount("NowScene is [Title}"), 1);
    // The fallback of -1 tells a stored stage 0 from a missing entry.
    EXPECT_EQ(ParamInt(Manager()->GlobalParamTable(GameManager::STAGE_NUMBER), -1), 0);
    EXPECT_EQ(Manager()->GetSceneName(), "Title");
    // The service identifiers are logged before the scene reports itself.
    auto lines = tw.LogTexts();
    // Gives the index of the first line that starts with the prefix, or -1 if there is none.
    auto at = [&](const std::string& prefix) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return int(i);
        return -1;
    };
    // Needed before the order checks: a missing line would give -1 and pass as earlier.
    EXPECT_GE(at("GetABTestingId:"), 0);
    EXPECT_LT(at("GetABTestingId:"), at("GetABTestingVariantId:"));
    EXPECT_LT(at("GetABTestingVariantId:"), at("NowScene is [Title}"));
}

TEST_F(FlowTest, TapOnTitleLoadsStageBehindTheMask) {
    StartAt("Title");
    RunUntilInitialized();
    tw.Frame();
    engine::GameObjectRef mask = Manager()->m_Mask;
    ASSERT_TRUE(mask);
    EXPECT_FALSE(mask->activeSelf());

    ASSERT_TRUE(tw.world.Send("Title", "OnClickScreen"));
    // The tap only records the request; the mask and the load wait for the manager's next frame.
    EXPECT_EQ(Manager()->m_GameMode, Mode::SceneInit);
    tw.Frame(); // the manager's frame step starts the load
    EXPECT_EQ(Manager()->m_GameMode, Mode::SceneLoadWait);
    EXPECT_TRUE(mask->activeSelf());
    tw.Frame(); // the load completes
    EXPECT_EQ(tw.world.activeSceneName(), "Stage02");
    EXPECT_EQ(Manager()->m_GameMode, Mode::SceneIdle);
    EXPECT_EQ(Manager()->GetSceneName(), "Stage02");
    EXPECT_FALSE(mask->activeSelf());
    EXPECT_TRUE(Obj("Stage02"));
    EXPECT_FALSE(Obj("Title"));
    EXPECT_TRUE(Obj("GameManager")); // survived the load
}

TEST_F(FlowTest, TapThroughThePointerReachesTheTitle) {
    StartAt("Title");
    RunUntilInitialized();
    tw.Down(0, {375, 400});
    // Press and release are queued together and arrive in the same frame, which must still count
    // as a tap.
    tw.Up(0, {375, 400});
    tw.Frame();
    RunUntilIdleIn("Stage02");
}

TEST_F(FlowTest, ManagerMadeOutsideAnySceneLogsNoErrorAndKeepsMaskHidden) {
    // No scene is loaded at all, so the scene name stays empty and start-up must not take that for
    // a failed change.
    engine::Instantiate(content::GameManagerTemplate());
    tw.Frame(3);
    EXPECT_TRUE(Manager()->Initialize());
    EXPECT_EQ(Manager()->GetSceneName(), "");
    EXPECT_FALSE(tw.Logged("Error Scene Change!!!!."));
}

// ------------------------------------------------------------ scene changes

TEST_F(FlowTest, RequestBeforeStartupStepTwoIsRefused) {
    StartAt("Title");
    // Start-up has run only its first step, so the manager isn't idle yet.
    ASSERT_EQ(Manager()->m_GameMode, Mode::None);
    EXPECT_FALSE(Manager()->ChangeRequestNextStage("Stage02"));
    EXPECT_EQ(Manager()->m_NextSceneName, "");
    // Enough frames for start-up to finish: a refused request is forgotten, not held back for
    // later.
    tw.Frame(5);
    EXPECT_EQ(tw.world.activeSceneName(), "Title");
}

TEST_F(FlowTest, TwoRequestsInOneFrameTheFirstWins) {
    StartAt("Title");
    RunUntilInitialized();
    // Accepting this moves the manager out of SceneIdle at once, which is why the second request
    // is refused in the same frame.
    EXPECT_TRUE(Manager()->ChangeRequestNextStage("Result"));
    EXPECT_FALSE(Manager()->ChangeRequestNextStage("Stage02"));
    EXPECT_EQ(Manager()->m_NextSceneName, "Result");
    RunUntilIdleIn("Result");
    EXPECT_EQ(Manager()->GetSceneName(), "Result");
}

TEST_F(FlowTest, RequestsWhileLoadingAreRefused) {
    StartAt("Title");
    RunUntilInitialized();
    ASSERT_TRUE(Manager()->ChangeRequestNextStage("Stage02"));
    tw.Frame();
    ASSERT_EQ(Manager()->m_GameMode, Mode::SceneLoadWait);
    EXPECT_FALSE(Manager()->ChangeRequestNextStage("Result"));
    RunUntilIdleIn("Stage02");
    EXPECT_EQ(Manager()->m_NextSceneName, "Stage02"); // kept after the load
}

TEST_F(FlowTest, RetryReloadsTheSameSceneAndKeepsTheTable) {
    StartAt("Title");
    RunUntilInitialized();
    Manager()->GlobalParamTable(GameManager::STAGE_BOUNUS_POINT, std::int32_t{30});
    ASSERT_TRUE(Manager()->ChangeRequestNextStage("Stage02"));
    RunUntilIdleIn("Stage02");
    engine::GameObjectRef firstStage = Obj("Stage02");
    // Held to show below that the very same manager came through the reload.
    const engine::Ref<GameManager> before(Manager());
    ASSERT_TRUE(Manager()->ChangeRequestNextStage("Stage02"));
    // One frame to start the load and one to complete it.
    tw.Frame(2);
    EXPECT_FALSE(firstStage);    // the old scene is gone...
    EXPECT_TRUE(Obj("Stage02")); // ...and a fresh one stands in its place
    EXPECT_EQ(Manager()->m_GameMode, Mode::SceneIdle);
    EXPECT_EQ(Manager(), before.get());
    EXPECT_EQ(ParamInt(Manager()->GlobalParamTable(GameManager::STAGE_BOUNUS_POINT)), 30);
}

TEST_F(FlowTest, EmptySceneNameIsRefused) {
    StartAt("Title");
    RunUntilInitialized();
    EXPECT_FALSE(Manager()->ChangeRequestNextStage(""));
    // A refusal leaves the state alone, so the valid request right after it goes through.
    EXPECT_EQ(Manager()->m_GameMode, Mode::SceneIdle);
    EXPECT_TRUE(Manager()->ChangeRequestNextStage("Stage02"));
}

TEST_F(FlowTest, UnknownSceneIsDroppedAndTheManagerReturnsToIdle) {
    StartAt("Title");
    RunUntilInitialized();
    // The name isn't checked when the request is made, so this is accepted; the failure shows in
    // the next frame, when the load is tried.
    ASSERT_TRUE(Manager()->ChangeRequestNextStage("Stage99"));
    tw.Frame();
    EXPECT_TRUE(tw.Logged("Scene change refused: no scene named \"Stage99\""));
    EXPECT_EQ(Manager()->m_GameMode, Mode::SceneIdle);
    EXPECT_FALSE(Manager()->m_Mask->activeSelf());
    EXPECT_EQ(Manager()->GetSceneName(), "Title");
    // The failed change must not leave the manager stuck: it takes a new request straight away.
    EXPECT_TRUE(Manager()->ChangeRequestNextStage("Stage02"));
    RunUntilIdleIn("Stage02");
}

TEST_F(FlowTest, SceneLoadedByOtherMeansLogsTheStateAndKeepsTheName) {
    StartAt("Title");
    RunUntilInitialized();
    // Raised by hand to show that an unexpected scene load takes the mask down too.
    Manager()->MaskOnOff(true);
    ASSERT_TRUE(tw.world.LoadSceneAsync("Result"));
    tw.Frame();
    // The state's name follows the message directly, with no space between them.
    EXPECT_TRUE(tw.Logged("Error Scene Change!!!!.SceneIdle"));
    EXPECT_EQ(Manager()->GetSceneName(), "Title");
    EXPECT_EQ(Manager()->m_GameMode, Mode::SceneIdle);
    EXPECT_FALSE(Manager()->m_Mask->activeSelf());
}

TEST_F(FlowTest, MaskOperationsAreExposedByName) {
    StartAt("Title");
    // Works before initialization as well: only the first start-up frame has run here.
    ASSERT_TRUE(tw.world.Send("GameManager", "MaskOn"));
    EXPECT_TRUE(Manager()->m_Mask->activeSelf());
    ASSERT_TRUE(tw.world.Send("GameManager", "MaskOff"));
    EXPECT_FALSE(Manager()->m_Mask->activeSelf());
}

// ------------------------------------------------------------ singleton access

TEST_F(FlowTest, NoManagerGivesNoneAndWarnsOnEveryRead) {
    EXPECT_FALSE(Singleton::isInstance());
    // Asking whether there is an instance doesn't warn; only reading it does, once for each read.
    EXPECT_EQ(tw.LogCount("GameManager is nothing"), 0);
    EXPECT_EQ(Singleton::Instance(), nullptr);
    EXPECT_EQ(Singleton::Instance(), nullptr);
    EXPECT_EQ(tw.LogCount("GameManager is nothing"), 2);
}

TEST_F(FlowTest, SecondManagerIsRemovedAndTheFirstStays) {
    StartAt("Title");
    const engine::Ref<GameManager> first(Manager());
    engine::GameObjectRef copy = engine::Instantiate(content::GameManagerTemplate());
    // Both managers exist until the next frame, and the registration still points to the first.
    EXPECT_EQ(Manager(), first.get());
    tw.Frame();
    EXPECT_FALSE(copy);
    EXPECT_TRUE(first);
    EXPECT_FALSE(Singleton::isInstance());         // the duplicate's removal emptied the registration
    EXPECT_EQ(Singleton::Instance(), first.get()); // found again by search
    EXPECT_TRUE(Singleton::isInstance());
    // The first manager's start-up carries on after the duplicate has gone.
    tw.Frame(3);
    EXPECT_TRUE(first->Initialize());
}

// ------------------------------------------------------------ rules and table

TEST(GameManagerRules, CalcLinePoint) {
    struct Case {
        int lines, points;
    };
    // The points step up at 4, 8 and 12 lines, and the cases take both sides of each step: 3 gives
    // 0 and 4 gives 20, 7 gives 20 and 8 gives 60, 11 gives 60 and 12 gives 100. Negative counts
    // score nothing.
    for (Case c : {Case{-1, 0}, {0, 0}, {3, 0}, {4, 20}, {7, 20}, {8, 60}, {11, 60}, {12, 100}, {40, 100}}) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(GameManager::CalcLinePoint(c.lines), c.points);
    }
}

TEST(GameManagerRules, FpsText) {
    // The whole part is padded to two digits but may grow beyond them, and the fraction is
    // rounded: 59.996 becomes 60.00.
    EXPECT_EQ(GameManager::FpsText(7.5f), "07.50 fps");
    EXPECT_EQ(GameManager::FpsText(120.0f), "120.00 fps");
    EXPECT_EQ(GameManager::FpsText(59.996f), "60.00 fps");
}

TEST_F(FlowTest, GlobalParamTableKeepsOneEntryPerKeyAndCopiesValues) {
    StartAt("Title");
    RunUntilInitialized();
    GameManager& gm = *Manager();
    // Reading a key that was not set gives an empty value.
    EXPECT_FALSE(gm.GlobalParamTable(GameManager::ROTATE_TUTORIAL_FLAG).has_value());

    gm.GlobalParamTable(GameManager::STAGE_BOUNUS_POINT, std::int32_t{10});
    const GlobalParam earlier = gm.GlobalParamTable(GameManager::STAGE_BOUNUS_POINT);
    gm.GlobalParamTable(GameManager::STAGE_BOUNUS_POINT, std::int32_t{-20});
    EXPECT_EQ(gm.m_GlobalParam.count(GameManager::STAGE_BOUNUS_POINT), 1u);
    EXPECT_EQ(ParamInt(gm.GlobalParamTable(GameManager::STAGE_BOUNUS_POINT)), -20);
    EXPECT_EQ(ParamInt(earlier), 10); // a later write does not change a value read before

    gm.GlobalParamTable(GameManager::ROTATE_TUTORIAL_FLAG, false);
    EXPECT_EQ(ParamBool(gm.GlobalParamTable(GameManager::ROTATE_TUTORIAL_FLAG)), false);
    // A bool is not converted: the stored false gives the fallback 7, not 0.
    EXPECT_EQ(ParamInt(gm.GlobalParamTable(GameManager::ROTATE_TUTORIAL_FLAG), 7), 7); // not an int

    // The tutorial list is stored once and changed in place.
    gm.GlobalParamTable(GameManager::TUTORIAL_INDEX_TABLE, std::make_shared<GlobalParamList>());
    // Reading copies the shared pointer, not the list behind it, so this push reaches the stored
    // list without writing the entry again.
    ParamList(gm.GlobalParamTable(GameManager::TUTORIAL_INDEX_TABLE))->push_back(2);
    EXPECT_EQ(*ParamList(gm.GlobalParamTable(GameManager::TUTORIAL_INDEX_TABLE)), GlobalParamList{2});

    gm.InitGlobalParamTable();
    EXPECT_TRUE(gm.m_GlobalParam.empty());
}
