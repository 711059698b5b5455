// The sound effects on the page, straight into Web Audio: each effect is made once, when it
// first plays, at the audio context's own rate and handed over as float samples, and a small
// mixer in the page's script sums the ones playing into a script processor's output. It takes
// the place of engine/backend/SdlAudio.cpp in the page's build (web/WebPage.cmake), with the
// same class, so the page links neither SDL's audio nor SDL2_mixer.
#include "engine/backend/SdlAudio.h"

#include "engine/core/Log.h"
#include "engine/sound/Synth.h"

#include <emscripten.h>

#include <bitset>
#include <cstdint>
#include <fmt/format.h>
#include <vector>

// Opens the mixer on the page's audio context (made by the page's entry before the run starts):
// returns the context's sample rate, or 0 with the reason in `why`.
// clang-format off
EM_JS(int, ballast_audio_open, (int channels, int bufferFrames, char* why, int whySize), {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    try {
        if (!ctx) throw new Error('no audio context in this browser');
        var node = ctx.createScriptProcessor(bufferFrames, 0, 1);
        var mixer = { ctx: ctx, node: node, effects: [], voices: [], channels: channels };
        node.onaudioprocess = function(e) {
            var out = e.outputBuffer.getChannelData(0);
            out.fill(0);
            var kept = [];
            for (var v = 0; v < mixer.voices.length; v++) {
                var voice = mixer.voices[v];
                var n = Math.min(out.length, voice.data.length - voice.at);
                for (var i = 0; i < n; i++) out[i] += voice.data[voice.at + i];
                voice.at += n;
                if (voice.at < voice.data.length) kept.push(voice);
            }
            mixer.voices = kept;
            for (var k = 0; k < out.length; k++) out[k] = Math.max(-1, Math.min(1, out[k]));
            // The viewer of a shared run silences the page, not the run (its mute is the run's).
            if (Module.ballastViewerMuted) out.fill(0);
        };
        node.connect(ctx.destination);
        // A phone holds the sound back until the first touch or key.
        var resume = function() { if (ctx.state === 'suspended') ctx.resume(); };
        ['keydown', 'mousedown', 'touchstart'].forEach(function(type) {
            document.addEventListener(type, resume, { once: true, capture: true });
        });
        Module.ballastMixer = mixer;
        return ctx.sampleRate;
    } catch (e) {
        stringToUTF8(String(e && e.message || e), why, whySize);
        return 0;
    }
});

EM_JS(void, ballast_audio_effect, (int index, const std::int16_t* samples, int count), {
    var data = new Float32Array(count);
    var from = samples >> 1;
    for (var i = 0; i < count; i++) data[i] = HEAP16[from + i] / 32768;
    Module.ballastMixer.effects[index] = data;
});

EM_JS(void, ballast_audio_play, (int index), {
    var mixer = Module.ballastMixer;
    var data = mixer.effects[index];
    // All channels busy: this one is skipped.
    if (data && mixer.voices.length < mixer.channels) mixer.voices.push({ data: data, at: 0 });
});

EM_JS(void, ballast_audio_close, (), {
    var mixer = Module.ballastMixer;
    if (!mixer) return;
    mixer.node.onaudioprocess = null;
    mixer.node.disconnect();
    Module.ballastMixer = undefined;
});
// clang-format on

namespace {

constexpr int kChannels = 8;        // effects that may sound at once
constexpr int kBufferFrames = 1024; // some 23 ms of latency

} // namespace

namespace engine {

struct SdlAudio::Impl {
    bool open = false;
    int rate = 0;
    // An effect is made the first time it plays (a fifth of a millisecond; ten made at once
    // held back the first frame by some 2 ms, 8 at a phone's pace).
    std::bitset<Sound::kEffectCount> made;
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {
    char why[256] = "";
    const int rate = ballast_audio_open(kChannels, kBufferFrames, why, int(sizeof why));
    if (rate <= 0) {
        Log::Host(LogLevel::Warning, fmt::format("Sound: no audio device ({}); the game plays silent",
                                                 why[0] ? why : "unknown"));
        return;
    }
    impl_->rate = rate;
    impl_->open = true;
}

SdlAudio::~SdlAudio() {
    if (impl_->open) ballast_audio_close();
}

bool SdlAudio::ok() const {
    return impl_->open;
}

void SdlAudio::Play(Sound::Effect effect) {
    const int i = int(effect);
    if (!impl_->open || i < 0 || i >= Sound::kEffectCount) return;
    if (!impl_->made[std::size_t(i)]) {
        const std::vector<std::int16_t> pcm = Sound::Synthesize(effect, impl_->rate);
        ballast_audio_effect(i, pcm.data(), int(pcm.size()));
        impl_->made.set(std::size_t(i));
    }
    ballast_audio_play(i);
}

} // namespace engine
