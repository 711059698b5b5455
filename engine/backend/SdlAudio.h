#pragma once
// The sound effects through SDL2_mixer, for windowed play. Opening it opens
// the audio device; without one it logs a single line and stays silent. The
// effects are made on a worker meanwhile, ready by the first Play. Nothing
// outside engine/backend includes SDL.
#include "engine/sound/Sound.h"

#include <memory>

namespace engine {

class SdlAudio {
  public:
    SdlAudio();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool ok() const; // a device is open and the effects are made
    void Play(Sound::Effect effect);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
