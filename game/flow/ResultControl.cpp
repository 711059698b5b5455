#include "game/flow/ResultControl.h"

#include "engine/core/Log.h"
#include "engine/sound/Sound.h"
#include "game/flow/ManagerHandshake.h"

#include <fmt/format.h>

namespace {
void SetText(const engine::Ref<engine::UIText>& label, std::string text) {
    if (label) label->text = std::move(text);
}
} // namespace

// The stage just cleared, counted from 1. The stage end advances the stage
// number before the result shows, and wraps it to 0 after the last stage, so
// the line reads the cleared stage kept beside it; a result started on its
// own has neither and shows the stage number as it stands.
std::int64_t ResultControl::ClearedStageLine(const GameManager& gmr) {
    const GlobalParam cleared = gmr.GlobalParamTable(GameManager::CLEAR_STAGE_NUMBER);
    if (cleared) return std::int64_t(ParamInt(cleared)) + 1;
    return ParamInt(gmr.GlobalParamTable(GameManager::STAGE_NUMBER));
}

ResultControl::ResultControl() {
    Expose("OnClickScreen", [this] { OnClickScreen(); });
}

void ResultControl::Awake() {
    EnsureGameManager(m_GameManagerTemplate, "ResultControl");
    for (engine::GameObjectRef& rank : m_TotalBug)
        if (rank) rank->SetActive(false);
}

void ResultControl::Start() {
    StartCoroutine(StartupRoutine());
}

int ResultControl::RankIndex(std::int64_t total) {
    if (total >= 200) return 2;
    if (total >= 120) return 1;
    return 0;
}

engine::Routine ResultControl::StartupRoutine() {
    co_await WaitForGameManager(m_gmr);
    LogNowScene(m_gmr->m_SceneName);
    ShowResult();
    co_await engine::NextFrame{};
}

void ResultControl::ShowResult() {
    // A result scene started on its own finds no stage values: it shows zeros.
    const std::int64_t stage = ClearedStageLine(*m_gmr);
    const std::int32_t timeBonus = ParamInt(m_gmr->GlobalParamTable(GameManager::CLEAR_TIME_PERS));
    const std::int32_t stageBonus = ParamInt(m_gmr->GlobalParamTable(GameManager::STAGE_BOUNUS_POINT));
    const std::int64_t bonus = std::int64_t(timeBonus) + stageBonus;
    const std::int64_t total = bonus + CLEAR_REWARD;

    engine::Sound::Play(engine::Sound::Effect::Result);
    SetText(m_StageText, fmt::format("STAGE {}", stage));
    SetText(m_PointText, fmt::format("${}", CLEAR_REWARD));
    SetText(m_BonusText, fmt::format("${}", bonus));
    SetText(m_TotalText, fmt::format("${}", total));

    const int rank = RankIndex(total);
    if (rank < int(m_TotalBug.size()) && m_TotalBug[std::size_t(rank)])
        m_TotalBug[std::size_t(rank)]->SetActive(true);
    else
        engine::Log::Warning(fmt::format("ResultControl: no rank object {}", rank));
}

void ResultControl::OnClickScreen() {
    if (GameManager* gm = GameManager::Instance()) gm->ChangeRequestNextStage("Stage02");
}
