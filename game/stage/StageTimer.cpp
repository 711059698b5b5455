// Stage controller: the stage timer, time-up and its two buttons, and the
// time bonus of a stage that ended with every block at rest.
#include "game/stage/StageControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/PortableMath.h"
#include "engine/render/UI.h"
#include "engine/sound/Sound.h"
#include "game/flow/GameManager.h"
#include "game/stage/StageClock.h"

#include <cmath>
#include <numbers>

namespace {
constexpr const char* kTimeFormat = "mm\\.ss";
}

void StageControl::TimerStart() {
    m_StockTime = engine::Time::Now();
    m_frameCount = 0;
    m_Timer = engine::TimeSpan(0, m_NowStageData.m_Stage_Minute, m_NowStageData.m_Stage_Second);
    if (m_TimeProgressBar) m_TimeProgressBar->transform().localScale = {1, 1, 1};
    if (m_ProgressText) m_ClockColor = m_ProgressText->color;
    ShowClock(m_Timer);
    if (m_TimeUpButton) m_TimeUpButton->SetActive(false);
    if (m_TimeUpMesg) m_TimeUpMesg->SetActive(false);
}

void StageControl::updateTime() {
    if (!m_LineLock) m_frameCount += engine::Time::deltaTime();
    const engine::TimeSpan elapsed(0, 0, int(m_frameCount));
    engine::TimeSpan left = m_Timer - elapsed;
    if (left > engine::TimeSpan(0)) {
        m_TimeUpFlag = false;
    } else {
        SetSystemPause(true);
        left = engine::TimeSpan(0);
        m_TimeUpFlag = true;
        engine::Sound::Play(engine::Sound::Effect::TimeUp);
        if (m_TimeUpMesg) m_TimeUpMesg->SetActive(true);
        StartCoroutine(TimeUpButtonWait());
    }
    // A zero limit has no share left to show.
    const double total = m_Timer.TotalSeconds();
    const float share = total > 0 ? float(left.TotalSeconds() / total) : 0.0f;
    if (m_TimeProgressBar) m_TimeProgressBar->transform().localScale = {share, 1, 1};
    ShowClock(left);
}

void StageControl::ShowClock(engine::TimeSpan left) {
    engine::UIText* clock = m_ProgressText.get();
    if (!clock) return;
    clock->text = left.ToString(kTimeFormat);
    // The last seconds: a warning colour and a beat once per stage second.
    const bool warn = m_TimeUpFlag || left.TotalSeconds() <= double(m_WarningSeconds);
    clock->color = warn ? m_WarningColor : m_ClockColor;
    const float beat =
        warn && !m_TimeUpFlag ? std::abs(engine::portable::Sin(std::numbers::pi_v<float> * m_frameCount)) : 0;
    clock->transform().localScale = {1 + 0.18f * beat, 1 + 0.18f * beat, 1};
}

engine::Routine StageControl::TimeUpButtonWait() {
    co_await WaitStageFrameEnds(180);
    if (m_TimeUpButton) m_TimeUpButton->SetActive(true);
}

void StageControl::OnClickRetry() {
    engine::Sound::Play(engine::Sound::Effect::Button);
    RequestScene("Stage02");
}

void StageControl::OnClickNextStage() {
    engine::Sound::Play(engine::Sound::Effect::Button);
    AdvanceStageNumber();
    RequestScene("Stage02");
}

void StageControl::AdvanceStageNumber() {
    const std::int32_t s = ParamInt(GameManager::STAGE_NUMBER);
    const std::int32_t count = std::int32_t(m_StageData.size());
    SetParamInt(GameManager::STAGE_NUMBER, s < count - 1 ? s + 1 : 0);
}

std::int32_t StageControl::TimeAvarage() const {
    const engine::TimeSpan used = engine::Time::Now() - m_StockTime;
    const engine::TimeSpan left = m_Timer - used;
    const double total = m_Timer.TotalSeconds();
    // A zero limit leaves no share of time: no bonus (rather than 0 / 0).
    return TimeBonusForShare(total > 0 ? float(left.TotalSeconds() / total) : 0.0f);
}

std::int32_t StageControl::TimeBonusForShare(float share) {
    if (share >= 0.44f) return 80;
    if (share >= 0.12f) return 50;
    return 0; // also for a share that is not a number
}
