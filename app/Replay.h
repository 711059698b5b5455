#pragma once
// Replay files: one input event per line, delivered in the input step of its frame.
//
//   FRAME down ID world X Y     FRAME down ID screen X Y   (pixels, origin bottom-left)
//   FRAME move ID world X Y     FRAME move ID screen X Y
//   FRAME up ID
//   FRAME send OBJECT METHOD    (OBJECT "*": every active object exposing METHOD)
//
// '#' starts a comment. Frames are numbered from 1 to kMaxFrames. At most
// kMaxFingersDown pointers are down at once (a move of a pointer that is up
// puts it down, as a finger sliding in would).
#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

struct ReplayEvent {
    enum class Kind { Down, Move, Up, Send };
    int frame = 1;
    Kind kind = Kind::Down;
    int id = 0;
    bool world = true; // coordinates are world units (else screen pixels)
    float x = 0, y = 0;
    std::string object, method;
    int line = 0;
};

struct ReplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A touch screen carries ten fingers at most; a replay gets twice that.
inline constexpr std::size_t kMaxFingersDown = 20;

// Replay files larger than this are refused unread.
inline constexpr std::size_t kMaxReplayBytes = 32u << 20;

// Throws ReplayError naming the source and line of the first bad line.
std::vector<ReplayEvent> ParseReplay(std::istream& in, const std::string& sourceName);
std::vector<ReplayEvent> LoadReplay(const std::string& path);

} // namespace app
