#pragma once
// The record of one run as it was played: what the player did, in which frame, and
// how far the clock moved in each frame, with what the run started from. Played back
// through the same frame loop it gives the same state, to the frame.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// The longest run a record holds (about 55 minutes at 60 frames a second), its inputs,
// and the names and sizes inside it: a link can claim no more than this.
inline constexpr std::size_t kMaxRunFrames = 200000;
inline constexpr std::size_t kMaxRunInputs = 200000;
inline constexpr std::size_t kMaxRunPointers = 20;         // pointers in one event, as a replay allows down
inline constexpr std::size_t kMaxRunName = 64;             // object, method, scene and build names
inline constexpr std::uint32_t kMaxRunStepMs = 86'400'000; // one frame's clock step: a day at most
inline constexpr int kMaxRunPointerId = 1 << 20;

struct RunPointer {
    int id = 0;
    float x = 0, y = 0; // screen pixels, origin bottom-left
};

struct RunInput {
    enum class Kind : std::uint8_t {
        // Delivered in the input step of the frame, in the order recorded.
        Press,
        Move,
        Release,
        Send, // a call by name, as a button or the page makes it
        // Applied before the frame runs, as the window's events are.
        Mute,    // the mute key
        Overlay, // the developer's overlay key
        Shown,   // the window or page became visible
        Hidden,  // ... or hidden
        Screen,  // the screen changed size
    };
    static constexpr int kKinds = 9;
    int frame = 1;
    Kind kind = Kind::Press;
    std::vector<RunPointer> pointers; // Press, Move, Release
    std::string object, method;       // Send
    int width = 0, height = 0;        // Screen
    bool operator==(const RunInput&) const;
};

bool AppliedBeforeFrame(RunInput::Kind kind);

struct RunRecord {
    std::string build;         // the game's version that played it
    std::uint32_t content = 0; // the identity of the stages and blocks it was played with
    std::uint64_t seed = 0;
    int width = 0, height = 0; // the screen at the first frame, pixels
    std::string scene = "Title";
    bool frameClock = false; // every frame 1/60 s (a headless replay): the steps are not read
    // Milliseconds the clock moved in each frame, from frame 1; the frame count is its size.
    std::vector<std::uint32_t> stepsMs;
    std::vector<RunInput> inputs; // by frame, in the order they happened
    bool operator==(const RunRecord&) const;
};

inline bool operator==(const RunPointer& a, const RunPointer& b) {
    return a.id == b.id && a.x == b.x && a.y == b.y;
}

} // namespace app
