#pragma once
// The `ballast` command line.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The longest run --frames accepts, and the last frame a replay may name.
inline constexpr int kMaxFrames = 1000000000;

struct Options {
    bool headless = false;
    std::optional<int> frames; // run frames 1..N, then stop
    std::optional<std::uint64_t> seed;
    std::string scene = "Title";
    std::string contentDir; // empty: the built-in content folder
    std::string replayPath;
    std::string dumpPath; // "-" for stdout
    std::string screenshotPath;
    int screenWidth = 0, screenHeight = 0; // 0: the reference size (headless) or fit the desktop
    bool debug = false; // show the developer's overlay (frame rate, log window, debug menu)
    bool mute = false;  // start with the sound effects muted
};

struct ParseResult {
    Options options;
    int exitCode = -1;   // >= 0: stop with this code (help printed, or an error)
    std::string message; // what to print (stderr for errors, stdout for help)
};

ParseResult ParseCommandLine(int argc, const char* const* argv);

} // namespace app
