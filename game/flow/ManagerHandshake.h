#pragma once
// What every scene controller does first: make sure the game manager exists,
// then wait until it has finished its start-up.
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "game/flow/GameManager.h"

#include <string>

// Copies the template when no manager is registered.
void EnsureGameManager(const engine::Template& managerTemplate, const char* who);

// Tests at the end of each frame until a manager is registered, keeps it in
// `gmr`, then tests at the end of each frame until it reports Initialize.
engine::Routine WaitForGameManager(engine::Ref<GameManager>& gmr);

// The line every scene controller logs once its set-up may begin, "NowScene is [Title}"
// (the closing brace is the game's own and is kept).
void LogNowScene(const std::string& sceneName);
