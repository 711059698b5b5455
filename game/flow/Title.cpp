/*
 * Brings up the game manager for the title scene and turns a tap into a request for Stage02.
 */
#include "game/flow/Title.h"

#include "engine/core/Log.h"
#include "game/flow/ManagerHandshake.h"

Title::Title() {
    Expose("OnClickScreen", [this] { OnClickScreen(); });
}

void Title::Awake() {
    EnsureGameManager(m_GameManagerTemplate, "Title");
}

void Title::Start() {
    StartCoroutine(StartupRoutine());
}

engine::Routine Title::StartupRoutine() {
    co_await WaitForGameManager(m_gmr);
    LogNowScene(m_gmr->m_SceneName);
    co_await engine::NextFrame{};
}

void Title::OnClickScreen() {
    // Asks the singleton, not m_gmr, which stays empty until start-up finds a manager.
    if (GameManager* gm = GameManager::Instance()) gm->ChangeRequestNextStage("Stage02");
}
