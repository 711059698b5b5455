// Seed ranges as the command line writes them, and one job per seed on several
// threads: every seed once, results in seed order, the first failure reported.
#include "engine/core/SeedRange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

// Runs each text through the parser and compares either both ends or just a part of the refusal,
// so the wording around that part may change without breaking a row.
TEST(SeedRange, ReadsTwoWholeNumbersAndRefusesAnythingElseInOnePhrase) {
    struct Case {
        const char* text;
        std::uint64_t first, last; // when taken
        const char* refusal;       // a part of the phrase; null: taken
    };
    // Both ends count, so 0-99999 is exactly 100000 seeds and is taken, while 0-100000 is 100001
    // and is not. The full 64-bit range holds 2^64 seeds, a count that wraps to 0 in 64 bits, and
    // must still be refused as too many. A number one past the 64-bit maximum must be refused, not
    // wrapped to 0.
    const Case cases[] = {
        {"1-200", 1, 200, nullptr},
        {"0-0", 0, 0, nullptr},
        {"7-7", 7, 7, nullptr},
        {"0-99999", 0, 99999, nullptr},
        {"18446744073709551515-18446744073709551615", 18446744073709551515u, 18446744073709551615u, nullptr},
        {"0-100000", 0, 0, "at most 100000 seeds at a time, got '0-100000'"},
        {"0-18446744073709551615", 0, 0, "at most 100000 seeds"},
        {"5-3", 0, 0, "the range ends before it starts: '5-3'"},
        {"abc", 0, 0, "such as 1-200, got 'abc'"},
        {"", 0, 0, "got ''"},
        {"7", 0, 0, "got '7'"},
        {"1-", 0, 0, "got '1-'"},
        {"-5", 0, 0, "got '-5'"},
        {"1-2-3", 0, 0, "got '1-2-3'"},
        {"+1-2", 0, 0, "got '+1-2'"},
        {" 1-2", 0, 0, "got ' 1-2'"},
        {"1-2 ", 0, 0, "got '1-2 '"},
        {"1-0x10", 0, 0, "got '1-0x10'"},
        {"1-18446744073709551616", 0, 0, "got '1-18446744073709551616'"},
    };
    for (const Case& c : cases) {
        std::string why;
        const std::optional<engine::SeedRange> range = engine::ParseSeedRange(c.text, why);
        if (!c.refusal) {
            // A fatal check, since reading an empty optional on the next lines would be undefined.
            ASSERT_TRUE(range) << c.text << ": " << why;
            EXPECT_EQ(range->first, c.first) << c.text;
            EXPECT_EQ(range->last, c.last) << c.text;
            continue;
        }
        EXPECT_FALSE(range) << c.text;
        EXPECT_NE(why.find(c.refusal), std::string::npos) << c.text << ": " << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
}

TEST(ForEachSeed, RunsEverySeedOnceAndKeepsTheResultsInSeedOrder) {
    constexpr std::uint64_t kFirst = 1000, kLast = 1199;
    // For 200 seeds, 7 jobs don't divide them evenly (28 each, 4 over) and 500 jobs are more than
    // there are seeds.
    for (const unsigned jobs : {1u, 2u, 7u, 64u, 500u}) {
        // Sized once and never grown, as atomics can't be moved; slot 0 is seed 1000 and slot 199
        // is seed 1199.
        std::vector<std::atomic<int>> calls(kLast - kFirst + 1);
        std::mutex lock;
        std::set<std::thread::id> threads;
        const std::vector<std::uint64_t> results =
            engine::ForEachSeed(kFirst, kLast, jobs, [&](std::uint64_t seed) {
                ++calls[seed - kFirst];
                {
                    // The callback may run on several threads at once, and a set, unlike the
                    // atomic counters, can't take concurrent inserts.
                    const std::lock_guard hold(lock);
                    threads.insert(std::this_thread::get_id());
                }
                return seed * seed;
            });
        ASSERT_EQ(results.size(), calls.size()) << jobs;
        for (std::uint64_t i = 0; i < results.size(); ++i) {
            EXPECT_EQ(calls[i], 1) << "seed " << kFirst + i << ", jobs " << jobs;
            EXPECT_EQ(results[i], (kFirst + i) * (kFirst + i)) << jobs;
        }
        // Only an upper bound can be checked: a quick thread may take many seeds and leave others
        // none. With 500 jobs the bound is 200, one thread per seed.
        EXPECT_LE(threads.size(), std::min<std::size_t>(jobs, results.size())) << jobs;
        if (jobs == 1) {
            EXPECT_EQ(*threads.begin(), std::this_thread::get_id()) << "one job: the caller's thread";
        }
    }
}

TEST(ForEachSeed, ResultsThatOnlyMoveAndSeedsAtTheTopOfTheRange) {
    // unique_ptr can't be copied, so this compiles only if results are moved into place. The last
    // seed is the largest 64-bit value, where a loop testing seed <= last would wrap to 0 and
    // never end.
    const std::vector<std::unique_ptr<std::uint64_t>> results =
        engine::ForEachSeed(18446744073709551613u, 18446744073709551615u, 3,
                            [](std::uint64_t seed) { return std::make_unique<std::uint64_t>(seed); });
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(*results[0], 18446744073709551613u);
    EXPECT_EQ(*results[2], 18446744073709551615u);
}

TEST(ForEachSeed, AFailingSeedStopsNewSeedsAndTheLowestFailureIsRethrown) {
    for (const unsigned jobs : {1u, 4u}) {
        std::atomic<int> begun{0};
        try {
            engine::ForEachSeed(1, 1000, jobs, [&](std::uint64_t seed) {
                ++begun;
                // With 4 jobs both seeds may fail, in either order; the caller must see seed 5
                // whichever threw first.
                if (seed == 5 || seed == 6) throw std::runtime_error("seed " + std::to_string(seed));
                // The later seeds take a moment, as real ones do: otherwise the other threads can
                // play all of them while the failing one is still throwing its first exception.
                if (seed > 6) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            ADD_FAILURE() << "no exception, jobs " << jobs;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "seed 5") << jobs;
        }
        // Seeds taken before the failure was seen still run; the rest of the thousand do not.
        EXPECT_GE(begun, 5) << jobs;
        EXPECT_LT(begun, 1000) << jobs;
        if (jobs == 1) {
            // A single job goes in seed order, so seed 6 is never begun.
            EXPECT_EQ(begun, 5);
        }
    }
}

TEST(ForEachSeed, ARangeTheCommandLineRefusesIsRefusedHereToo) {
    auto none = [](std::uint64_t) {};
    EXPECT_THROW(engine::ForEachSeed(5, 3, 1, none), std::invalid_argument);
    EXPECT_THROW(engine::ForEachSeed(0, 18446744073709551615u, 1, none), std::invalid_argument);
    // Starting at 1, this range is one seed over the limit; ending at kMaxSeedsInRange would fit
    // exactly.
    EXPECT_THROW(engine::ForEachSeed(1, engine::kMaxSeedsInRange + 1, 1, none), std::invalid_argument);
}

} // namespace
