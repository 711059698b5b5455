// Sound effects: what the game asks for is kept by frame whether or not it is
// heard; mute and a missing player silence it; the effects are made from
// tones; the mixer opens on a device and, without one, logs a single line.
#include "engine/sound/Sound.h"
#include "engine/backend/SdlAudio.h"
#include "engine/core/Log.h"
#include "engine/sound/Synth.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using engine::Sound::Effect;

namespace {

// SDL_AUDIODRIVER set for one scope, as a player's machine would have it.
struct AudioDriver {
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved = old, hadOne = true;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (hadOne)
            setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    std::string saved;
    bool hadOne = false;
};

} // namespace

TEST(Sound, RequestsAreKeptByFrameAndPlayedOnlyWhenAPlayerListensUnmuted) {
    engine::testing::TestWorld tw; // a fresh world hears nothing yet
    std::vector<Effect> heard;
    engine::Sound::Play(Effect::Pick); // no player yet: kept, not heard
    engine::Sound::SetPlayer([&heard](Effect e) { heard.push_back(e); });
    tw.Frame(2);
    engine::Sound::Play(Effect::Land);
    engine::Sound::SetMuted(true);
    engine::Sound::Play(Effect::Line);
    engine::Sound::ToggleMute();
    EXPECT_FALSE(engine::Sound::Muted());
    engine::Sound::Play(Effect::Result);

    EXPECT_EQ(heard, (std::vector<Effect>{Effect::Land, Effect::Result}));
    const auto& kept = engine::Sound::Requests();
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[0].frame, 0);
    EXPECT_EQ(kept[1].frame, 2);
    EXPECT_STREQ(engine::Sound::EffectName(kept[2].effect), "line");
    EXPECT_STREQ(engine::Sound::EffectName(kept[3].effect), "result");
}

TEST(Sound, ALongGameKeepsTheLatestRequestsOnly) {
    engine::testing::TestWorld tw;
    for (std::size_t i = 0; i < engine::Sound::kMaxKept + 10; ++i)
        engine::Sound::Play(i < 10 ? Effect::Turn : Effect::Pick);
    EXPECT_EQ(engine::Sound::Requests().size(), engine::Sound::kMaxKept);
    EXPECT_EQ(engine::Sound::Requests().front().effect, Effect::Pick) << "the oldest went first";
}

TEST(Sound, EveryEffectIsAShortAudibleSoundThatStartsAndEndsQuietly) {
    constexpr int kRate = 44100;
    for (int i = 0; i < engine::Sound::kEffectCount; ++i) {
        const Effect e = Effect(i);
        SCOPED_TRACE(engine::Sound::EffectName(e));
        const std::vector<std::int16_t> pcm = engine::Sound::Synthesize(e, kRate);
        ASSERT_FALSE(pcm.empty());
        EXPECT_LE(pcm.size(), std::size_t(kRate)) << "under a second";
        int peak = 0;
        for (std::int16_t s : pcm)
            peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 5000) << "loud enough to hear";
        EXPECT_LT(peak, 32767) << "never clipped";
        EXPECT_LT(std::abs(int(pcm.front())), 1000) << "no click at the start";
        EXPECT_LT(std::abs(int(pcm.back())), 1000) << "no click at the end";
    }
    EXPECT_TRUE(engine::Sound::Synthesize(Effect::Pick, 0).empty());
}

TEST(SdlAudio, OpensTheMixerOnADeviceAndPlaysEveryEffect) {
    AudioDriver driver("dummy");
    engine::Log::Clear();
    engine::SdlAudio audio;
    ASSERT_TRUE(audio.ok());
    for (int i = 0; i < engine::Sound::kEffectCount; ++i)
        audio.Play(Effect(i));
    EXPECT_FALSE(engine::Log::Contains("Sound:"));
}

// The machine's lack of a device is the machine's: said where the log is echoed, kept out
// of the run's log, which a run watched elsewhere must reproduce.
TEST(SdlAudio, WithoutADeviceOneLineIsSaidAndTheGameIsSilent) {
    AudioDriver driver("no-such-audio-driver");
    engine::WorldDef def;
    def.echoFrom = engine::LogLevel::Warning;
    engine::World world(def);
    engine::WorldScope active(world);
    ::testing::internal::CaptureStderr();
    engine::SdlAudio audio;
    EXPECT_FALSE(audio.ok());
    audio.Play(Effect::Line); // silent, harmless
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("[warning] Sound: no audio device (", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(engine::Log::Lines().empty());
}

// On a machine without a sound card the sound library has lines of its own to
// say; the game's one line is all a player reads.
TEST(SdlAudio, TheSoundLibraryAddsNothingOfItsOwnToTheOutput) {
    AudioDriver driver("alsa");
    engine::Log::Clear();
    testing::internal::CaptureStderr();
    {
        engine::SdlAudio audio;
        audio.Play(Effect::Pick);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
}
