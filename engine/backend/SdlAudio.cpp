#include "engine/backend/SdlAudio.h"

#include "engine/backend/SdlLibraries.h"
#include "engine/core/Log.h"
#include "engine/sound/Synth.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cstdint>
#include <fmt/format.h>
#include <string>
#include <system_error>
#include <vector>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <thread>
#define BALLAST_SYNTH_BESIDE 1
#endif

namespace engine {
namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 8;        // effects that may sound at once
constexpr int kBufferFrames = 1024; // about 23 ms of latency

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// ALSA writes its own lines to stderr when it finds no card; the game's one
// line says the same. Its error handler is muted while the device is opened,
// through the copy of the library SDL loads (dlopen finds the same one).
class QuietAlsa {
  public:
    QuietAlsa() {
        library_ = dlopen("libasound.so.2", RTLD_LAZY);
        if (library_)
            setHandler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&Ignore);
    }
    ~QuietAlsa() {
        if (setHandler_) setHandler_(nullptr); // ALSA's own handler again
        if (library_) dlclose(library_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

  private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void Ignore(const char*, int, const char*, int, const char*, ...) {}
    void* library_ = nullptr;
    SetHandler setHandler_ = nullptr;
};
#else
struct QuietAlsa {};
#endif
} // namespace

struct SdlAudio::Impl {
    sdl::LibraryHold libs; // the audio subsystem, let go after the mixer closes
    bool open = false;
    bool chunksMade = false;
    std::array<std::vector<std::int16_t>, Sound::kEffectCount> samples;
    std::array<Mix_Chunk*, Sound::kEffectCount> chunks{};
#if BALLAST_SYNTH_BESIDE
    std::thread synth; // makes the samples while the game runs on; joined before they are used
#endif

    bool Open() {
        [[maybe_unused]] const QuietAlsa quiet; // empty where there is no ALSA
        if (std::string why; !libs.HoldSubsystems(SDL_INIT_AUDIO, why)) return Fail(why.c_str());
        // No format changes allowed: SDL converts for the device, so the
        // effects can be handed over as they are made.
        if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 1, kBufferFrames, nullptr, 0) != 0)
            return Fail(Mix_GetError());
        Mix_AllocateChannels(kChannels);
        open = true;
#if BALLAST_SYNTH_BESIDE
        try {
            synth = std::thread([this] { Synthesize(); });
            return true;
        } catch (const std::system_error&) {
            // no thread to be had: made here instead
        }
#endif
        Synthesize();
        return true;
    }

    void Synthesize() {
        for (int i = 0; i < Sound::kEffectCount; ++i)
            samples[std::size_t(i)] = Sound::Synthesize(Sound::Effect(i), kRate);
    }

    // The mixer's chunks over the samples, on first use.
    void MakeChunks() {
        if (chunksMade) return;
#if BALLAST_SYNTH_BESIDE
        if (synth.joinable()) synth.join();
#endif
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            auto& pcm = samples[i];
            if (!pcm.empty())
                chunks[i] = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm.data()),
                                              Uint32(pcm.size() * sizeof(std::int16_t)));
        }
        chunksMade = true;
    }

    bool Fail(const char* why) {
        Log::Host(LogLevel::Warning,
                  fmt::format("Sound: no audio device ({}); the game plays silent", why ? why : "unknown"));
        // The subsystem stays up until the end: closing it waits for SDL's
        // device-watching thread, some 100 ms that the first frame should not.
        return false;
    }

    ~Impl() {
#if BALLAST_SYNTH_BESIDE
        if (synth.joinable()) synth.join();
#endif
        if (open) {
            Mix_HaltChannel(-1);
            for (Mix_Chunk* c : chunks)
                if (c) Mix_FreeChunk(c); // the samples stay ours: QuickLoad does not copy them
            Mix_CloseAudio();
        }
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
    if (!impl_->open || i >= impl_->chunks.size()) return;
    impl_->MakeChunks();
    if (!impl_->chunks[i]) return;
    Mix_PlayChannel(-1, impl_->chunks[i], 0); // all channels busy: this one is skipped
}

} // namespace engine
