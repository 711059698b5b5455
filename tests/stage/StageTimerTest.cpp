// The stage timer: clock text and bar, the line lock, time-up and its buttons,
// the time bonus and the time-span token format.
#include "game/stage/TimeSpanExternal.h"
#include "tests/stage/StageFixture.h"

#include <gtest/gtest.h>

using stagetest::BlockTemplate;
using stagetest::Stage;
using stagetest::StageWorld;

namespace {

// Gives the bar's horizontal scale, which the tests read as the share of time left: 1 for a full
// bar, 0 for an empty one.
float BarScale(StageWorld& sw) {
    return sw.stage->m_TimeProgressBar->transform().localScale.x;
}

} // namespace

TEST(StageTimer, ClockAndBarShowTheWholeSecondsLeft) {
    StageWorld sw{{Stage({BlockTemplate("Waiting", {{0, 0}})}, 1, 30)}};
    sw.StartPlay();
    EXPECT_EQ(sw.stage->m_ProgressText->text, "01.30");
    EXPECT_FLOAT_EQ(BarScale(sw), 1);
    // About 45.7 of the 90 seconds go by. 45 whole seconds have passed, so the clock shows 45 and
    // the bar stands at 45/90 = 0.5. If the bar followed the fraction it would stand near 0.492
    // and fail the check, so this also pins that it moves in whole-second steps.
    const int frames = int(45.7 * 60);
    sw.tw.Frame(frames);
    EXPECT_EQ(sw.stage->m_ProgressText->text, "00.45");
    EXPECT_FLOAT_EQ(BarScale(sw), 0.5f);
    EXPECT_FALSE(sw.stage->m_TimeUpFlag);
}

TEST(StageTimer, HoursAreNotShown) {
    // 75 minutes are 1 hour and 15 minutes; the hour is dropped, which leaves 15.00 on the clock.
    StageWorld sw{{Stage({BlockTemplate("Waiting", {{0, 0}})}, 75, 0)}};
    sw.StartPlay();
    EXPECT_EQ(sw.stage->m_ProgressText->text, "15.00");
}

TEST(StageTimer, TimeStandsStillWhileTheLineLockHolds) {
    StageWorld sw{{Stage({BlockTemplate("Waiting", {{0, 0}})}, 0, 2)}};
    sw.StartPlay();
    sw.stage->m_LineLock = true;
    // 600 frames are ten seconds, five times the limit, so a timer that still ran under the lock
    // would be up by now.
    sw.tw.Frame(600);
    EXPECT_EQ(sw.stage->m_ProgressText->text, "00.02");
    EXPECT_FALSE(sw.stage->m_TimeUpFlag);
    sw.stage->m_LineLock = false;
    // 70 frames are a little over one second, counted from the moment the lock opens. Had the
    // locked time been added afterwards, the clock would show 00.00.
    sw.tw.Frame(70);
    EXPECT_EQ(sw.stage->m_ProgressText->text, "00.01");
}

TEST(StageTimer, TheClockTurnsTheWarningColourAndBeatsInItsLastTenSeconds) {
    StageWorld sw{{Stage({BlockTemplate("Waiting", {{0, 0}})}, 0, 15)}};
    sw.stage->m_ProgressText->color = engine::Color::RGBA8(245, 247, 255);
    sw.StartPlay();
    const engine::UIText& clock = *sw.stage->m_ProgressText;
    // The colour is copied here because clock is a reference and will show the later change.
    const engine::Color calm = clock.color;
    // 250 frames are about 4.2 seconds, so four whole seconds are gone and 11 are left, the last
    // value before the warning starts. The 60 frames after that bring the clock to 10, where the
    // warning must already be on.
    sw.tw.Frame(4 * 60 + 10);
    EXPECT_EQ(clock.text, "00.11");
    EXPECT_EQ(clock.color, calm);
    EXPECT_EQ(clock.transform().localScale.x, 1);
    sw.tw.Frame(60);
    EXPECT_EQ(clock.text, "00.10");
    EXPECT_EQ(clock.color, sw.stage->m_WarningColor);
    // Both start values lie outside the expected scales, so the first frame replaces them. The
    // spread over one second shows the beat without fixing its shape or phase.
    float smallest = 2, largest = 0;
    for (int i = 0; i < 60; ++i) {
        sw.tw.Frame();
        smallest = std::min(smallest, clock.transform().localScale.x);
        largest = std::max(largest, clock.transform().localScale.x);
    }
    EXPECT_GT(largest - smallest, 0.1f) << "it beats";
    sw.tw.Frame(10 * 60);
    ASSERT_TRUE(sw.stage->m_TimeUpFlag);
    EXPECT_EQ(clock.color, sw.stage->m_WarningColor) << "00.00 stays in the warning colour";
    EXPECT_EQ(clock.transform().localScale.x, 1) << "and stands still";
}

TEST(StageTimer, TimeUpPausesShowsTheMessageAndTheButtons180EndsOfFrameLater) {
    StageWorld sw{{Stage({BlockTemplate("Waiting", {{0, 0}})}, 0, 2)}};
    sw.StartPlay();
    EXPECT_FALSE(sw.stage->m_TimeUpMesg->activeSelf());
    EXPECT_FALSE(sw.stage->m_TimeUpButton->activeSelf());
    // Stops on the very frame that sets the flag, because the button delay below is counted from
    // that frame.
    while (!sw.stage->m_TimeUpFlag)
        sw.tw.Frame();
    EXPECT_GE(sw.stage->m_frameCount, 2.0f);
    EXPECT_EQ(sw.stage->m_ProgressText->text, "00.00");
    EXPECT_FLOAT_EQ(BarScale(sw), 0);
    EXPECT_TRUE(sw.gm->m_SystemPause);
    EXPECT_TRUE(sw.stage->m_TimeUpMesg->activeSelf());
    EXPECT_FALSE(sw.stage->m_TimeUpButton->activeSelf());
    // The frame that raised the flag supplies the first end of frame. These 178 make 179, so the
    // buttons are still hidden, and the next frame is the 180th.
    sw.tw.Frame(178);
    EXPECT_FALSE(sw.stage->m_TimeUpButton->activeSelf());
    sw.tw.Frame();
    EXPECT_TRUE(sw.stage->m_TimeUpButton->activeSelf());
    // Time-up is final: the timer and the end check are no longer run.
    const float stood = sw.stage->m_frameCount;
    sw.tw.Frame(120);
    EXPECT_EQ(sw.stage->m_frameCount, stood);
    EXPECT_FALSE(sw.stage->m_AllEndFlag);
}

// With a limit of zero the share left would be 0/0. The bar check fails on NaN, so the scale has
// to be a real 0.
TEST(StageTimer, AZeroLimitIsUpAtTheFirstStepWithAnEmptyBar) {
    StageWorld sw{{Stage({BlockTemplate("Waiting", {{0, 0}})}, 0, 0)}};
    sw.StartPlay();
    sw.tw.Frame();
    EXPECT_TRUE(sw.stage->m_TimeUpFlag);
    EXPECT_FLOAT_EQ(BarScale(sw), 0);
    EXPECT_EQ(sw.stage->m_ProgressText->text, "00.00");
}

TEST(StageTimer, ButtonsReloadTheStageAndNextStageWrapsAfterTheLast) {
    const struct {
        int stageNumber;
        bool next;
        int expected;
    } cases[] = {{0, false, 0}, {0, true, 1}, {1, true, 2}, {2, true, 0}};
    for (const auto& c : cases) {
        std::vector<GameDatas> stages;
        for (int i = 0; i < 3; ++i)
            stages.push_back(Stage({BlockTemplate("Waiting", {{0, 0}})}));
        // Each case gets a world of its own, since a button press changes the stage number and the
        // game mode. With three stages, next from stage 2 wraps to 0, while retry keeps the
        // number.
        StageWorld sw{std::move(stages), c.stageNumber};
        sw.StartPlay();
        sw.stage->Invoke(c.next ? "OnClickNextStage" : "OnClickRetry");
        EXPECT_EQ(sw.Param(GameManager::STAGE_NUMBER), c.expected);
        EXPECT_EQ(sw.gm->m_NextSceneName, "Stage02");
        EXPECT_EQ(sw.gm->m_GameMode, GameManager::GameMode::SceneInit);
    }
}

// The stage number moves on each press, apart from whether the scene load is accepted: 0 becomes
// 1, then 2. Three stages are needed here, as with two the second press would wrap back to 0.
TEST(StageTimer, NextStagePressedTwiceAdvancesTwiceThoughTheSecondLoadIsRefused) {
    std::vector<GameDatas> stages;
    for (int i = 0; i < 3; ++i)
        stages.push_back(Stage({BlockTemplate("Waiting", {{0, 0}})}));
    StageWorld sw{std::move(stages)};
    sw.StartPlay();
    sw.stage->OnClickNextStage();
    sw.stage->OnClickNextStage();
    EXPECT_EQ(sw.Param(GameManager::STAGE_NUMBER), 2);
}

TEST(StageTimer, TimeBonusThresholds) {
    const struct {
        float share;
        int bonus;
    } cases[] = {{1.0f, 80},
                 {0.44f, 80},
                 {std::nextafter(0.44f, 0.0f), 50},
                 {0.12f, 50},
                 {std::nextafter(0.12f, 0.0f), 0},
                 {-0.5f, 0},
                 {std::nanf(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(StageControl::TimeBonusForShare(c.share), c.bonus) << c.share;
}

TEST(TimeSpanExternal, ReplacesTokensInOrder) {
    // One day, 2 hours, 3 minutes and 4 seconds. DHH folds the day into the hours, 24 + 2 = 26,
    // while dd and hh show the day and the remaining 2 hours apart.
    const engine::TimeSpan dayAndMore(1, 2, 3, 4);
    // A negative span gets a single minus sign in front of the whole text, not one for each part.
    const engine::TimeSpan negative = -engine::TimeSpan(1, 2, 3);
    const struct {
        engine::TimeSpan ts;
        const char* format;
        const char* text;
    } cases[] = {
        {dayAndMore, "DHH:mm:ss", "26:03:04"},
        {dayAndMore, "dd hh", "01 02"},
        {negative, "hh:mm:ss", "-01:02:03"},
        {engine::TimeSpan(0, 5, 7), "mm.ss left", "05.07 left"},
        {engine::TimeSpan(0), "no tokens", "no tokens"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeSpanExternal::ToStringEx(c.ts, c.format), c.text) << c.format;
}
