/*
 * Awake copies the template only when no object bears the manager's name, and Start's routine then
 * waits for that copy to be findable, ending at once if none was made.
 */
#include "game/flow/StageBase.h"
#include "engine/core/World.h"

#include "engine/core/Log.h"

void StageBase::Awake() {
    if (engine::Find(GAME_MANAGER_NAME)) return;
    if (!m_GameManager) {
        engine::Log::Error(std::string(TypeName()) + ": no game manager template to copy");
        return;
    }
    engine::Instantiate(m_GameManager);
    m_CreateGameManager = true;
}

void StageBase::Start() {
    StartCoroutine(BaseStartup());
}

engine::Routine StageBase::BaseStartup() {
    if (!m_CreateGameManager) co_return;
    while (!engine::Find(GAME_MANAGER_NAME))
        co_await engine::EndOfFrame{};
}
