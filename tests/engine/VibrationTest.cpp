// Vibration: what the game asks for is kept by frame whether or not it is felt; the
// vibrator gets each moment's pattern, and nothing while the sound is muted.
#include "engine/sound/Vibration.h"
#include "engine/sound/Sound.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Vibration::Moment;

TEST(Vibration, RequestsAreKeptByFrameAndFeltOnlyWithAVibratorUnmuted) {
    engine::testing::TestWorld tw;
    std::vector<std::vector<int>> felt;
    tw.Frame(2);
    engine::Vibration::Buzz(Moment::Land); // no vibrator: kept, not felt
    engine::Vibration::SetVibrator([&](const std::vector<int>& pattern) { felt.push_back(pattern); });
    tw.Frame();
    engine::Vibration::Buzz(Moment::Line);
    engine::Sound::SetMuted(true);
    engine::Vibration::Buzz(Moment::Overload); // muted: kept, not felt
    engine::Sound::SetMuted(false);
    engine::Vibration::Buzz(Moment::Overload);

    const auto& asked = engine::Vibration::Requests();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].frame, 2);
    EXPECT_EQ(asked[1].frame, 3);
    EXPECT_EQ(std::vector<bool>({asked[0].felt, asked[1].felt, asked[2].felt, asked[3].felt}),
              std::vector<bool>({false, true, false, true}));
    ASSERT_EQ(felt.size(), 2u);
    EXPECT_EQ(felt[0], engine::Vibration::Pattern(Moment::Line));
    EXPECT_EQ(felt[1], engine::Vibration::Pattern(Moment::Overload));
}

TEST(Vibration, EveryMomentIsAShortBuzzAndEachFeelsDifferent) {
    const Moment moments[] = {Moment::Land, Moment::Line, Moment::Overload};
    for (const Moment m : moments) {
        int total = 0;
        for (const int ms : engine::Vibration::Pattern(m)) {
            EXPECT_GT(ms, 0);
            total += ms;
        }
        EXPECT_LE(total, 150) << "short";
    }
    EXPECT_NE(engine::Vibration::Pattern(Moment::Land), engine::Vibration::Pattern(Moment::Line));
    EXPECT_NE(engine::Vibration::Pattern(Moment::Line), engine::Vibration::Pattern(Moment::Overload));
}
