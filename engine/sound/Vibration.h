#pragma once
// Short vibrations as the game asks for them, kept by the world that is stepping, beside
// its sounds: the game names a moment (a block lands, a row fills, an overload starts);
// the platform's vibrator buzzes for that long unless the sound is muted. The page's
// vibrator is the browser's, where it offers one; the desktop has none. Every request is
// kept with its frame number, so tests can see what a player would have felt.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine::Vibration {

enum class Moment : std::uint8_t { Land, Line, Overload };

// How long each moment buzzes, in milliseconds: a tap, a firmer tap, a double knock.
std::vector<int> Pattern(Moment moment);

struct Request {
    int frame = 0; // the frame in which the game asked
    Moment moment = Moment::Land;
    bool felt = false; // passed to a vibrator (none, or muted: false)
};

// Asks for the moment's buzz: recorded, and passed to the vibrator unless muted.
void Buzz(Moment moment);

// The requests since the world began, oldest first; at most kMaxKept.
inline constexpr std::size_t kMaxKept = 1024;
const std::vector<Request>& Requests();

// The platform's vibrator: it takes a pattern (on, off, on... milliseconds). Empty:
// the page's own where the game runs in a page (the browser's navigator.vibrate, when
// it has one), nothing elsewhere.
void SetVibrator(std::function<void(const std::vector<int>&)> vibrator);

} // namespace engine::Vibration
