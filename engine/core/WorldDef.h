#pragma once
// What a world starts from. Every kind of run and the test world fill one of these;
// a new run is a new world, so nothing is ever reset by hand.
#include "engine/core/Log.h"
#include "engine/core/ReferenceScreen.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct WorldDef {
    std::uint64_t seed = 1;           // the random generator's seed
    bool frameClock = true;           // the wall clock follows the frame count (repeatable runs)
    std::optional<LogLevel> echoFrom; // echo log lines of this level and above to stderr
    bool muted = false;               // the sound effects start muted
    int screenWidth = kReferenceWidth, screenHeight = kReferenceHeight; // pixels
    std::string contentDir; // where the run's stages and blocks come from; empty: the default
};

} // namespace engine
