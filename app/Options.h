#pragma once
// The `ballast` command line: a run of the game, or `ballast image ...`.
#include "engine/core/Log.h"
#include "engine/core/SeedRange.h"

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
    std::string watchLink; // --watch: a run's link (the whole address or the part after "#run=")
    std::string dumpPath;  // "-" for stdout
    std::string screenshotPath;
    int screenWidth = 0, screenHeight = 0; // 0: the reference size (headless) or fit the desktop
    bool debug = false; // show the developer's overlay (frame rate, log window, debug menu)
    bool mute = false;  // start with the sound effects muted
    // --log-level: echo the engine log to stderr from this level up. None: the
    // window and headless runs echo nothing, the page warnings (information
    // lines too with --debug).
    std::optional<engine::LogLevel> logLevel;
    // --seeds A-B: one headless run per seed; dumpPath and screenshotPath then name folders.
    std::optional<engine::SeedRange> seeds;
    std::optional<unsigned> jobs; // runs at once with --seeds; none: one per processor
};

// The most runs --jobs lets play at once.
inline constexpr unsigned kMaxJobs = 1024;

// `ballast image edges IN OUT` or `ballast image scale point|bilinear WxH IN OUT`.
struct ImageJob {
    enum class Tool { Edges, Scale };
    Tool tool = Tool::Edges;
    bool bilinear = false; // scale: bilinear, else point sampling
    int width = 0, height = 0;
    std::string in, out;
};

struct ParseResult {
    Options options;
    std::optional<ImageJob> image; // set: run this image tool instead of the game
    int exitCode = -1;             // >= 0: stop with this code (help printed, or an error)
    std::string message;           // what to print (stderr for errors, stdout for help)
};

ParseResult ParseCommandLine(int argc, const char* const* argv);

} // namespace app
