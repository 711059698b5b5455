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
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

struct ReplayEvent {
    enum class Kind : std::uint8_t { Down, Move, Up, Send };
    int frame = 1;
    int id = 0;
    int line = 0;
    float x = 0, y = 0;
    Kind kind = Kind::Down;
    bool world = true; // coordinates are world units (else screen pixels)
    std::string object, method;
};

struct ReplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A touch screen carries ten fingers at most; a replay gets twice that.
inline constexpr std::size_t kMaxFingersDown = 20;

// Replay files larger than this are refused unread.
inline constexpr std::size_t kMaxReplayBytes = 32u << 20;

// Throws ReplayError naming the source and line of the first bad line.
// `lines`, when known, saves growing the list as it is read.
std::vector<ReplayEvent> ParseReplay(std::istream& in, const std::string& sourceName, std::size_t lines = 0);
std::vector<ReplayEvent> LoadReplay(const std::string& path);

} // namespace app
