/*
 * Turns one key event into a game action without keeping state, acting on first presses and on the
 * release of Space.
 */
#include "app/InputMap.h"

namespace app {

GameAction ActionFor(const engine::KeyEvent& key) {
    using engine::Key;
    // Tested before other releases are dropped, or the second finger would stay down.
    if (key.key == Key::Space && !key.down) return GameAction::SecondFingerUp;
    if (!key.down || key.repeat) return GameAction::None; // a held key acts once
    switch (key.key) {
    case Key::M:
        return GameAction::ToggleMute;
    case Key::F3:
        return GameAction::ToggleDeveloperOverlay;
    case Key::Space:
        return GameAction::SecondFingerDown;
    case Key::Escape:
        return GameAction::Pause;
    case Key::Other:
        break;
    }
    return GameAction::None;
}

} // namespace app
