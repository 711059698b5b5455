#pragma once
// What the keys do in the game, in a window and in the page alike. The backend
// reports keys as they are; this table gives them their meaning.
#include "engine/input/KeyEvent.h"

namespace app {

enum class GameAction {
    None,
    ToggleMute,             // M
    ToggleDeveloperOverlay, // F3
    SecondFingerDown,       // Space held: the second finger at the mouse
    SecondFingerUp,
    Pause, // Escape: "OnClickPause" to every active object exposing it; without one, quit
};

GameAction ActionFor(const engine::KeyEvent& key);

} // namespace app
