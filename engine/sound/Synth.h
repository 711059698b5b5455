#pragma once
// The game's sound effects, made from a few tones at start-up: no sound files.
#include "engine/sound/Sound.h"

#include <cstdint>
#include <vector>

namespace engine::Sound {

// Mono signed 16-bit samples of `effect` at `sampleRate` samples per second.
std::vector<std::int16_t> Synthesize(Effect effect, int sampleRate);

} // namespace engine::Sound
