#pragma once
// The engine's process-wide state (clock, log, random generator, sound, platform
// services), put back to a fresh launch in one place. Every kind of run and the
// test world start from here, so they cannot drift apart.
#include "engine/core/Log.h"

#include <cstdint>
#include <optional>

namespace engine {

struct ProcessSettings {
    std::uint64_t seed = 1;
    bool frameClock = true;           // the wall clock follows the frame count (repeatable runs)
    std::optional<LogLevel> echoFrom; // echo log lines of this level and above to stderr
    bool muted = false;
};

void ResetProcessState(const ProcessSettings& settings = {});

} // namespace engine
