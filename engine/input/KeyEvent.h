#pragma once
// A key as the backend reports it: which one, pressed or released, repeated or not.
// The game gives the keys their meaning (app/InputMap.h).

namespace engine {

// The keys the game gives a meaning to; every other key is Other.
enum class Key { Escape, Space, F3, M, Other };

struct KeyEvent {
    Key key = Key::Other;
    bool down = true;    // pressed, else released
    bool repeat = false; // a held key's repetition
};

} // namespace engine
