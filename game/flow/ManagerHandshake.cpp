/*
 * Makes sure a game manager exists and lets a scene's routine wait for it. Controllers call
 * EnsureGameManager in Awake, before their start-up routine awaits WaitForGameManager, since that
 * wait has no time limit.
 */
#include "game/flow/ManagerHandshake.h"

#include "engine/core/Log.h"

void EnsureGameManager(const engine::Template& managerTemplate, const char* who) {
    using Base = VaroLib::Pattern::SingletonBehaviour<GameManager>;
    if (Base::isInstance()) return;
    if (!managerTemplate) {
        engine::Log::Error(std::string(who) + ": no game manager template to copy");
        return;
    }
    engine::Instantiate(managerTemplate);
}

engine::Routine WaitForGameManager(engine::Ref<GameManager>& gmr) {
    using Base = VaroLib::Pattern::SingletonBehaviour<GameManager>;
    // Goes round again when gmr turns null during the inner wait, so the routine ends only with an
    // initialised manager.
    for (;;) {
        while (!Base::isInstance())
            co_await engine::EndOfFrame{};
        gmr = Base::Instance();
        // A manager that went away while we waited is looked for again.
        while (gmr && !gmr->Initialize())
            co_await engine::EndOfFrame{};
        if (gmr) co_return;
    }
}

void LogNowScene(const std::string& sceneName) {
    engine::Log::Info("NowScene is [" + sceneName + "}");
}
