/*
 * Checks the engine clock, time spans, random numbers and the log. Time, Random and Log are static
 * calls that act on the active world, so the tests that use them first build a world, which also
 * gives them a fresh clock and an empty log. The TimeSpan tests work on plain values and need
 * none. Frames last a sixtieth of a second, from which the expected times follow.
 */
#include "engine/core/Time.h"
#include "engine/core/Random.h"
#include "engine/core/TimeSpan.h"
#include "engine/testing/CoreTestWorld.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <stdexcept>

using namespace engine;

TEST(Time, DeltaIsScaledAndTimeScaleZeroFreezesIt) {
    engine::testing::CoreTestWorld tw;
    tw.Frame();
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60);
    Time::SetTimeScale(0.5f);
    tw.Frame();
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f / 60);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60);
    Time::SetTimeScale(0);
    const float before = Time::time();
    // Ten frozen frames add nothing to scaled time, but real time and the frame count go on: 1 + 1
    // + 10 = 12 frames, or 0.2 seconds.
    tw.Frame(10);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::time(), before);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 12.0f / 60, 1e-5);
    EXPECT_EQ(Time::frameCount(), 12);
    Time::SetTimeScale(-3);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(Time, HeadlessWallClockStartsAtNewYear2026AndFollowsTheFrames) {
    engine::testing::CoreTestWorld tw;
    // Ticks are 100 ns long and count from the start of year 1, so this is the distance from there
    // to the Unix epoch.
    constexpr std::int64_t unixEpochTicks = 621'355'968'000'000'000;
    constexpr std::int64_t newYear2026Unix = 1'767'225'600; // seconds
    const DateTime start = Time::Now();
    EXPECT_EQ(start.ticks, unixEpochTicks + newYear2026Unix * TimeSpan::TicksPerSecond);
    // 90 frames are 1.5 seconds. The two minutes added below make 121.5, which prints as 02:01
    // because the format leaves the fraction out.
    tw.Frame(90);
    EXPECT_EQ((Time::Now() - start).ToString("ss\\.ff"), "01.50");
    Time::AdvanceWallClock(TimeSpan(0, 2, 0));
    EXPECT_EQ((Time::Now() - start).ToString("mm\\:ss"), "02:01");
}

TEST(TimeSpan, CustomFormats) {
    const TimeSpan span(1, 2, 3, 4); // 1 day 02:03:04
    // 1,234,500 ticks are 0.1234500 seconds. The f letters print a fixed number of digits and cut
    // the rest, giving 123; the F letters drop trailing zeros, giving 12345.
    const TimeSpan withFraction = span + TimeSpan(1'234'500);
    struct Case {
        TimeSpan value;
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {TimeSpan(0, 1, 5), "mm\\.ss", "01.05"},
        {TimeSpan(0, 75, 5), "mm\\.ss", "15.05"}, // minutes are the component, not the total
        {span, "hh", "02"},
        {span, "%h", "2"},
        {span, "dd", "01"},
        {span, "ddd", "001"},
        {span, "ss", "04"},
        {span, "d\\.hh\\:mm\\:ss", "1.02:03:04"},
        {span, "'T+'hh'h'", "T+02h"},
        {span, "\"left \"m", "left 3"},
        {withFraction, "ss\\.fff", "04.123"},
        {withFraction, "ss\\.FFFFFFF", "04.12345"},
        {-span, "hh\\:mm", "02:03"}, // custom formats carry no sign
        {TimeSpan(), "mm\\.ss", "00.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.ToString(c.format), c.text) << c.format;
}

TEST(TimeSpan, MalformedFormatsAreRefused) {
    const TimeSpan span(0, 1, 2);
    // In turn: a separator without a backslash, too many repeats of h, s, d and f, an unclosed
    // quote, a backslash with nothing after it, and an unknown letter.
    for (const char* bad : {"mm:ss", "hhh", "sss", "ddddddddd", "ffffffff", "'open", "ss\\", "x"})
        EXPECT_THROW(span.ToString(bad), std::invalid_argument) << bad;
}

TEST(TimeSpan, ComponentsAndDefaultTextOfNegativeSpans) {
    const TimeSpan neg = -TimeSpan(1, 2, 3, 4);
    EXPECT_EQ(neg.Days(), -1);
    EXPECT_EQ(neg.Hours(), -2);
    EXPECT_EQ(neg.Minutes(), -3);
    EXPECT_EQ(neg.Seconds(), -4);
    EXPECT_EQ(neg.ToString(), "-1.02:03:04");
    // Every whole component of minus half a second is zero, so the minus sign has to come from the
    // whole value, not from the days or hours.
    EXPECT_EQ(TimeSpan::FromSeconds(-0.5).ToString(), "-00:00:00.5000000");
    EXPECT_DOUBLE_EQ(TimeSpan(0, 1, 30).TotalMinutes(), 1.5);
}

TEST(TimeSpan, TheWidestSpansFormatAndArithmeticBeyondThemIsRefused) {
    // The lowest 64-bit value is one tick further from zero than the highest. It has no positive
    // counterpart, so its text cannot be made by negating it first, and -min must throw while -max
    // still fits.
    const TimeSpan min(std::numeric_limits<std::int64_t>::min());
    const TimeSpan max(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(min.ToString(), "-10675199.02:48:05.4775808");
    EXPECT_EQ(max.ToString(), "10675199.02:48:05.4775807");
    // Eight d letters are needed for these eight-digit days, and custom formats print no sign.
    EXPECT_EQ(min.ToString("dddddddd\\.hh\\:mm\\:ss\\.fffffff"), "10675199.02:48:05.4775808");
    EXPECT_THROW(-min, std::overflow_error);
    EXPECT_THROW(max + TimeSpan(1), std::overflow_error);
    EXPECT_THROW(min - TimeSpan(1), std::overflow_error);
    EXPECT_EQ((-max).Ticks(), min.Ticks() + 1);
}

TEST(Random, FloatRangeReachesBothEndsAndIntRangeNeverItsUpperEnd) {
    // The fixed seed makes the draws repeat from run to run, so the closeness checks below cannot
    // fail by chance now and then.
    engine::testing::CoreTestWorld tw(7);
    std::set<int> ints;
    // Each bound starts at the opposite end of the range, so the draws themselves must pull it to
    // where it is checked.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        ints.insert(Random::Range(-2, 3));
        const float v = Random::Range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(ints, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    // With equal bounds the result is that bound, even for integers, whose upper end is otherwise
    // left out.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, SameSeedSameSequence) {
    engine::World world;
    engine::WorldScope active(world);
    auto draw = [](std::uint64_t seed) {
        // Restarts the generator inside the same world, so what an earlier call drew has no effect
        // on this sequence.
        Random::InitState(seed);
        std::vector<float> out;
        for (int i = 0; i < 8; ++i)
            out.push_back(Random::Range(-10.0f, 10.0f) + float(Random::Range(0, 1000)));
        return out;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}

TEST(Log, KeepsTheMostRecentLinesValidAndBoundedAndCountsTheRest) {
    engine::testing::CoreTestWorld tw;
    const std::size_t written = Log::kCapacity + 2500;
    for (std::size_t i = 0; i < written; ++i)
        Log::Info("move " + std::to_string(i));
    ASSERT_EQ(Log::Lines().size(), Log::kCapacity);
    EXPECT_EQ(Log::Dropped(), 2500u);
    // The oldest 2500 lines made room for newer ones, so the first line kept is number 2500,
    // counting from zero.
    EXPECT_EQ(Log::Lines().front().text, "move 2500");
    EXPECT_EQ(Log::Lines().back().text, "move " + std::to_string(written - 1));

    Log::Warning("replay names \xFF\xC0\xA0 and \xE3\x80"); // a stray byte, an overlong form, a cut character
    // Each bad byte becomes its own replacement character of three bytes, so the five bad bytes
    // here are stored as fifteen.
    EXPECT_EQ(Log::Lines().back().text, "replay names \uFFFD\uFFFD\uFFFD and \uFFFD\uFFFD");
    Log::Error(std::string(3 * Log::kMaxLineBytes, 'x'));
    EXPECT_LE(Log::Lines().back().text.size(), Log::kMaxLineBytes);
    EXPECT_TRUE(Log::Lines().back().text.ends_with("..."));
    Log::Clear();
    EXPECT_EQ(Log::Dropped(), 0u);
}

TEST(Log, LongLinesAreCutToTheLimitOnACharacterBoundary) {
    engine::testing::CoreTestWorld tw;
    const std::size_t max = Log::kMaxLineBytes;
    // The string constructor repeats a single char, and these pieces are characters of several
    // bytes.
    auto times = [](std::string_view piece, std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s += piece;
        return s;
    };
    // The limit covers the three dots, so a cut line has max - 3 bytes for text, measured after
    // bad bytes are replaced. With a limit of 100, 97 bytes remain: 32 three-byte replacements, or
    // "a" and 48 two-byte letters exactly. Without the "a", 48 letters fill 96 bytes and the last
    // byte would split a letter, so it stays unused. That last count relies on an even limit.
    const struct {
        const char* what;
        std::string written, kept;
    } cases[] = {
        {"at the limit: kept whole", std::string(max, 'x'), std::string(max, 'x')},
        {"one byte over", std::string(max + 1, 'x'), std::string(max - 3, 'x') + "..."},
        {"bad bytes grow into replacements", std::string(max, '\xFF'),
         times("\uFFFD", (max - 3) / 3) + "..."},
        {"short raw text that grows past the limit", std::string(max - 1, 'x') + "\xFF",
         std::string(max - 3, 'x') + "..."},
        {"the cut falls after a whole character", "a" + times("\u00E9", max),
         "a" + times("\u00E9", (max - 4) / 2) + "..."},
        {"the cut falls inside a character", times("\u00E9", max), times("\u00E9", (max - 4) / 2) + "..."},
    };
    for (const auto& c : cases) {
        Log::Info(c.written);
        const std::string& text = Log::Lines().back().text;
        EXPECT_LE(text.size(), max) << c.what;
        EXPECT_EQ(text, c.kept) << c.what;
    }
}

TEST(Log, CapturesLevelsAndTextInOrder) {
    engine::testing::CoreTestWorld tw; // starts with an empty log
    Log::Info("one");
    Log::Warning("two");
    Log::Error("one");
    ASSERT_EQ(Log::Lines().size(), 3u);
    EXPECT_EQ(Log::Lines()[1].level, LogLevel::Warning);
    EXPECT_STREQ(LogLevelName(Log::Lines()[2].level), "error");
    // Counting looks at the text alone: one of these lines is an info and the other an error.
    EXPECT_EQ(Log::Count("one"), 2);
    EXPECT_FALSE(Log::Contains("on")); // whole lines, not substrings
    EXPECT_EQ(engine::testing::CoreTestWorld::LogTexts(), (std::vector<std::string>{"one", "two", "one"}));
}
