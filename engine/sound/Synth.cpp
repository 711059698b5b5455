/*
 * Turns an effect into 16-bit samples in two stages: Score picks a list of tones, and Render
 * writes them one after another into a single buffer. Sample supplies the raw wave for each step.
 * There is no shared state, so the same effect and rate give the same samples.
 */
#include "engine/sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::Sound {
namespace {

enum class Wave { Sine, Square, Triangle };

// One tone: its pitch glides from `fromHz` to `toHz` over `seconds`.
struct Tone {
    float fromHz = 440, toHz = 440;
    float seconds = 0.1f;
    Wave wave = Wave::Sine;
    float volume = 0.5f;
};

float Sample(Wave wave, float phase) { // phase in turns, 0..1
    switch (wave) {
    case Wave::Sine:
        return std::sin(2 * std::numbers::pi_v<float> * phase);
    case Wave::Square:
        return phase < 0.5f ? 0.6f : -0.6f; // squares sound louder: keep them down
    case Wave::Triangle:
        // Runs from 1 at phase 0 through 0 at 0.25 to -1 at 0.5, then back up.
        return 4 * std::abs(phase - 0.5f) - 1;
    }
    return 0;
}

// Tones one after another; each starts and ends softly so no click is heard.
std::vector<std::int16_t> Render(const std::vector<Tone>& tones, int rate) {
    std::vector<std::int16_t> out;
    for (const Tone& t : tones) {
        // At least one sample, even for a tone shorter than one sample period. A 0.25 s tone at
        // 44100 gives 11025.
        const int n = std::max(1, int(t.seconds * float(rate)));
        // The cap of a quarter of the tone leaves short tones room to fade. Below a rate of 200
        // this is 0, which the rise below must not divide by.
        const int attack = std::min(n / 4, rate / 200); // 5 ms
        float phase = 0;
        for (int i = 0; i < n; ++i) {
            const float k = float(i) / float(n);
            const float hz = t.fromHz + (t.toHz - t.fromHz) * k;
            // Phase is accumulated rather than computed from i, so the wave stays continuous while
            // the pitch glides.
            phase = std::fmod(phase + hz / float(rate), 1.0f);
            const float rise = attack > 0 ? std::min(1.0f, float(i) / float(attack)) : 1.0f;
            // Squared fade: halfway through the tone only a quarter of the level is left.
            const float fall = (1 - k) * (1 - k);
            const float v = Sample(t.wave, phase) * t.volume * rise * fall;
            // Clamping first keeps the result within ±32000, which fits in 16 bits.
            out.push_back(std::int16_t(std::clamp(v, -1.0f, 1.0f) * 32000.0f));
        }
    }
    return out;
}

std::vector<Tone> Score(Effect effect) {
    switch (effect) {
    case Effect::Pick:
        return {{620, 900, 0.06f, Wave::Triangle, 0.45f}};
    case Effect::Turn:
        return {{900, 900, 0.035f, Wave::Square, 0.45f}, {1200, 1200, 0.045f, Wave::Square, 0.45f}};
    case Effect::Land:
        return {{170, 80, 0.12f, Wave::Sine, 0.8f}};
    case Effect::Line:
        return {{523, 523, 0.07f, Wave::Triangle, 0.5f},
                {659, 659, 0.07f, Wave::Triangle, 0.5f},
                {784, 784, 0.16f, Wave::Triangle, 0.5f}};
    case Effect::Damage:
        return {{320, 170, 0.22f, Wave::Square, 0.3f}};
    case Effect::TimeUp:
        return {{440, 440, 0.25f, Wave::Square, 0.3f}, {330, 300, 0.4f, Wave::Square, 0.3f}};
    case Effect::Result:
        return {{523, 523, 0.1f, Wave::Triangle, 0.5f},
                {659, 659, 0.1f, Wave::Triangle, 0.5f},
                {784, 784, 0.1f, Wave::Triangle, 0.5f},
                {1047, 1047, 0.35f, Wave::Triangle, 0.5f}};
    case Effect::Button: // a short soft click
        return {{1400, 1100, 0.03f, Wave::Triangle, 0.35f}};
    case Effect::AllPlaced:
        return {{659, 659, 0.08f, Wave::Triangle, 0.5f}, {988, 988, 0.22f, Wave::Triangle, 0.5f}};
    case Effect::Star: // a bright rising sparkle
        return {{1319, 1319, 0.05f, Wave::Sine, 0.45f}, {1760, 2093, 0.12f, Wave::Sine, 0.45f}};
    }
    // A value outside the enum yields no tones, hence an empty buffer.
    return {};
}

} // namespace

std::vector<std::int16_t> Synthesize(Effect effect, int sampleRate) {
    if (sampleRate <= 0) return {};
    return Render(Score(effect), sampleRate);
}

} // namespace engine::Sound
