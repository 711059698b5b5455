#include "engine/backend/SdlAudio.h"

#include "engine/core/Log.h"
#include "engine/sound/Synth.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cstdint>
#include <fmt/format.h>
#include <vector>

namespace engine {
namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 8;        // effects that may sound at once
constexpr int kBufferFrames = 1024; // about 23 ms of latency
} // namespace

struct SdlAudio::Impl {
    bool open = false;
    std::array<std::vector<std::int16_t>, Sound::kEffectCount> samples;
    std::array<Mix_Chunk*, Sound::kEffectCount> chunks{};

    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(SDL_GetError(), false);
        // No format changes allowed: SDL converts for the device, so the
        // effects can be handed over as they are made.
        if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 1, kBufferFrames, nullptr, 0) != 0)
            return Fail(Mix_GetError(), true);
        Mix_AllocateChannels(kChannels);
        for (int i = 0; i < Sound::kEffectCount; ++i) {
            samples[std::size_t(i)] = Sound::Synthesize(Sound::Effect(i), kRate);
            auto& pcm = samples[std::size_t(i)];
            chunks[std::size_t(i)] = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm.data()),
                                                       Uint32(pcm.size() * sizeof(std::int16_t)));
        }
        open = true;
        return true;
    }

    bool Fail(const char* why, bool subsystemUp) {
        Log::Warning(
            fmt::format("Sound: no audio device ({}); the game plays silent", why ? why : "unknown"));
        if (subsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }

    ~Impl() {
        if (!open) return;
        Mix_HaltChannel(-1);
        for (Mix_Chunk* c : chunks)
            if (c) Mix_FreeChunk(c); // the samples stay ours: QuickLoad does not copy them
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {
    impl_->Open();
}
SdlAudio::~SdlAudio() = default;

bool SdlAudio::ok() const {
    return impl_->open;
}

void SdlAudio::Play(Sound::Effect effect) {
    const auto i = std::size_t(effect);
    if (!impl_->open || i >= impl_->chunks.size() || !impl_->chunks[i]) return;
    Mix_PlayChannel(-1, impl_->chunks[i], 0); // all channels busy: this one is skipped
}

} // namespace engine
