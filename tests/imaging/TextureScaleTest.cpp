/*
 * Holds the texture scaler to plain reference formulas, texel for texel, over sizes, processor
 * counts, instruction sets and ways of storing. Most tests scale a copy of a random texture
 * through the public calls and compare it with the reference result. Others go one level down:
 * MakeJob works out the ratios, the test fills in one pair of source and target pointers, and
 * RunJob splits the rows into bands and runs them. The processor count, the widest allowed
 * instruction set and the kept storage are shared by all calls, so a test that changes one of the
 * first two restores it through a destructor.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "lib/imaging/ScaleRowsSimd.h"
#include "lib/imaging/VaroTextureScale.h"
#include "tests/imaging/ImagingFixture.h"

#include <chrono>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <latch>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#if defined(__linux__)
#include <sched.h>
#endif

using VaroLib::VaroTextureScale;
using ThreadData = VaroTextureScale::ThreadData;
using namespace imaging_test;

namespace {

// Sets the processor count for one test and puts the machine's back afterwards.
struct Processors {
    explicit Processors(int n) { VaroTextureScale::SetProcessorCount(n); }
    // Zero selects the machine's count, not the one set before, so nesting two of these would lose
    // the outer value.
    ~Processors() { VaroTextureScale::SetProcessorCount(0); }
};

struct Size {
    int w, h;
};

// Scales a copy, so one source can serve many targets. The checks are EXPECT rather than ASSERT
// because a function that returns a value cannot use ASSERT.
engine::TexelBuffer Scaled(const engine::Texture& source, Size to, bool bilinear) {
    engine::Texture tex = source;
    std::string error;
    const bool ok = bilinear ? VaroTextureScale::Bilinear(tex, to.w, to.h, error)
                             : VaroTextureScale::Point(tex, to.w, to.h, error);
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(tex.width, to.w);
    EXPECT_EQ(tex.height, to.h);
    // Exactly one upload per call: a second one would pass unseen if only the texels were
    // compared.
    EXPECT_EQ(tex.version, source.version + 1); // uploaded
    return tex.texels;
}

// The texels become float colours, the formula runs on those, and rounding back to 8 bits happens
// once, at the very end. Scaled must match this to the last bit.
engine::TexelBuffer Expected(const engine::Texture& source, Size to, bool bilinear) {
    const auto colors = ToColors(source.texels);
    return ToTexels(bilinear ? ReferenceBilinear(colors, source.width, source.height, to.w, to.h)
                             : ReferencePoint(colors, source.width, source.height, to.w, to.h));
}

} // namespace

TEST(TextureScale, MatchesThePlainFormulasOnOddSizesAndProcessorCounts) {
    // Sources of one texel, one column and one row are included because they have no second
    // neighbour to blend with. Targets both grow and shrink, and some have fewer rows than the 8
    // processors.
    const Size sources[] = {{1, 1}, {2, 2}, {3, 5}, {17, 9}, {255, 3}, {1, 6}, {7, 1}};
    const Size targets[] = {{1, 1}, {2, 3}, {5, 17}, {64, 7}, {255, 2}, {3, 40}};
    for (int processors : {1, 3, 8})
        for (Size from : sources) {
            Processors set(processors);
            const engine::Texture source =
                RandomTexture(from.w, from.h, std::uint32_t(from.w * 1000 + from.h));
            for (Size to : targets)
                for (bool bilinear : {false, true})
                    EXPECT_EQ(Scaled(source, to, bilinear), Expected(source, to, bilinear))
                        << (bilinear ? "bilinear " : "point ") << from.w << "x" << from.h << " -> " << to.w
                        << "x" << to.h << " on " << processors;
        }
}

TEST(TextureScale, BandsGiveThePlainFormulasExactlyInBothTexelFormsAndStoreKinds) {
    const Size from{37, 23};
    const auto texels = RandomTexels(std::size_t(from.w) * from.h, 5);
    const auto colors = ToColors(texels);
    for (Size to : {Size{100, 61}, Size{12, 9}, Size{1, 3}})
        for (bool bilinear : {false, true})
            for (bool streamed : {false, true}) {
                const auto want = bilinear ? ReferenceBilinear(colors, from.w, from.h, to.w, to.h)
                                           : ReferencePoint(colors, from.w, from.h, to.w, to.h);
                VaroTextureScale::ScaleJob job =
                    VaroTextureScale::MakeJob(bilinear, from.w, from.h, to.w, to.h);
                // A threshold of 0 bytes makes even these small pictures take the path that is
                // otherwise kept for large ones.
                if (streamed) job.streamFromBytes = 0; // written past the caches
                std::vector<engine::Color> out(std::size_t(to.w) * to.h);
                job.texColors = colors.data();
                job.newColors = out.data();
                // Four bands here and three below, so the rows are split in different places while
                // the expected picture stays the same.
                VaroTextureScale::RunJob(job, 4);
                EXPECT_EQ(out, want) << bilinear << streamed << to.w;

                engine::TexelBuffer out8(out.size());
                // A job carries one texel form at a time. The float pointers are emptied before
                // the 8-bit ones are set, and the ratios from MakeJob are used again.
                job.texColors = nullptr;
                job.newColors = nullptr;
                job.texels = texels.data();
                job.newTexels = out8.data();
                VaroTextureScale::RunJob(job, 3);
                EXPECT_EQ(out8, ToTexels(want)) << bilinear << streamed << to.w;
            }
}

TEST(TextureScale, EveryInstructionSetGivesThePlainFormulas) {
    // The 8-bit bilinear rows and the point rows of both texel forms come in
    // AVX-512, AVX2 and plain forms; the machine running the tests tries each
    // it has, on widths that leave every kind of row end and on streamed rows
    // that start unaligned.
    struct Widest {
        // The limit outlives this test, so it is lifted again on every way out, including an early
        // return.
        ~Widest() { VaroLib::UseScaleRowsUpTo(VaroLib::ScaleRowSet::Avx512); }
    } putBack;
    const Size from{37, 23};
    const auto texels = RandomTexels(std::size_t(from.w) * from.h, 9);
    const auto colors = ToColors(texels);
    for (auto set : {VaroLib::ScaleRowSet::Plain, VaroLib::ScaleRowSet::Avx2, VaroLib::ScaleRowSet::Avx512}) {
        // The sets are ordered from plain to widest. One above what the processor supports is
        // skipped, since running its instructions would end the process.
        if (set > VaroLib::SupportedScaleRows()) continue;
        VaroLib::UseScaleRowsUpTo(set);
        // Groups of sixteen 32-bit texels leave 4, 12, 13, 13, 1 and 2 over at these widths, and
        // groups of eight leave 4, 4, 5, 5, 1 and 2. The narrowest rows never fill a group.
        for (Size to : {Size{100, 61}, Size{12, 9}, Size{13, 7}, Size{29, 11}, Size{1, 3}, Size{2, 40}})
            for (bool bilinear : {true, false})
                for (bool streamed : {false, true}) {
                    const auto want = bilinear ? ReferenceBilinear(colors, from.w, from.h, to.w, to.h)
                                               : ReferencePoint(colors, from.w, from.h, to.w, to.h);
                    const std::string what =
                        fmt::format("{} {} {}x{}{}", int(set), bilinear ? "bilinear" : "point", to.w, to.h,
                                    streamed ? " streamed" : "");
                    VaroTextureScale::ScaleJob job =
                        VaroTextureScale::MakeJob(bilinear, from.w, from.h, to.w, to.h);
                    if (streamed) job.streamFromBytes = 0;
                    // One texel more than the picture needs, so that writing can start 4 bytes
                    // into the storage.
                    engine::TexelBuffer out(std::size_t(to.w) * to.h + 1);
                    job.texels = texels.data();
                    job.newTexels = out.data() + 1; // rows that start off every alignment
                    VaroTextureScale::RunJob(job, 2);
                    // Dropping the unused first texel brings the buffer back to the picture's
                    // size, which the comparison needs.
                    out.erase(out.begin());
                    EXPECT_EQ(out, ToTexels(want)) << what;
                    if (bilinear) continue; // the float bilinear rows have no wider forms
                    // After the erase, out holds exactly the picture, so adding one gives the
                    // float target its own spare element in front.
                    std::vector<engine::Color> outColors(out.size() + 1);
                    job.texels = nullptr;
                    job.newTexels = nullptr;
                    job.texColors = colors.data();
                    job.newColors = outColors.data() + 1;
                    VaroTextureScale::RunJob(job, 2);
                    outColors.erase(outColors.begin());
                    EXPECT_EQ(outColors, want) << what;
                }
    }
}

TEST(TextureScale, PointRowsOfALargeSourceRoundTheirStartsAsThePlainFormula) {
    // Past 2^23 texels a row's start plus a column's offset is rounded to a
    // float's step, so the texel taken is not simply start + offset; every
    // instruction set must round as the formula does.
    struct Widest {
        ~Widest() { VaroLib::UseScaleRowsUpTo(VaroLib::ScaleRowSet::Avx512); }
    } putBack;
    // 4093 x 4099 is 16777207 texels, just 9 below 2^24, so row starts in the lower half of the
    // picture pass 2^23.
    const Size from{4093, 4099}, to{301, 40};
    const auto texels = RandomTexels(std::size_t(from.w) * from.h, 4);
    engine::TexelBuffer want(std::size_t(to.w) * to.h); // the plain formula, on the texels themselves
    const float ratioX = float(from.w) / float(to.w), ratioY = float(from.h) / float(to.h);
    for (int y = 0; y < to.h; ++y)
        for (int x = 0; x < to.w; ++x) {
            // The row start is a whole number turned into a float before the column's offset is
            // added. In row 39 it is 4093 * 3996 = 16355628, and column 1 adds about 13.598.
            // Floats there are 1 apart, so the sum becomes 16355642, where adding whole numbers
            // would give 16355641.
            const int index = int(ratioX * float(x) + float(from.w * int(ratioY * float(y))));
            // Rounding up may also carry an index past the end, so it is held at the last texel.
            want[std::size_t(y) * to.w + x] = texels[std::min(index, from.w * from.h - 1)];
        }
    for (auto set : {VaroLib::ScaleRowSet::Plain, VaroLib::ScaleRowSet::Avx2, VaroLib::ScaleRowSet::Avx512}) {
        if (set > VaroLib::SupportedScaleRows()) continue;
        VaroLib::UseScaleRowsUpTo(set);
        VaroTextureScale::ScaleJob job = VaroTextureScale::MakeJob(false, from.w, from.h, to.w, to.h);
        engine::TexelBuffer out(std::size_t(to.w) * to.h);
        job.texels = texels.data();
        job.newTexels = out.data();
        VaroTextureScale::RunJob(job, 3);
        EXPECT_EQ(out, want) << int(set);
    }
}

TEST(TextureScale, PointFourByFourToTwoByTwoTakesEveryOtherTexel) {
    engine::Texture tex = RandomTexture(4, 4, 11);
    // Point writes its result into tex, so the original has to be copied first.
    const engine::Texture source = tex;
    ASSERT_TRUE(VaroTextureScale::Point(tex, 2, 2));
    // The ratio is 4 / 2 = 2 both ways, so target columns and rows 0 and 1 read source columns and
    // rows 0 and 2.
    EXPECT_EQ(tex.texels,
              (engine::TexelBuffer{source.Get(0, 0), source.Get(2, 0), source.Get(0, 2), source.Get(2, 2)}));
}

TEST(TextureScale, PointToTheSameSizeChangesNoTexel) {
    // With a ratio of exactly 1 the index is x plus the row start. The largest picture has 307200
    // texels, few enough for a float to hold each index exactly.
    for (Size s : {Size{1, 1}, Size{3, 7}, Size{255, 5}, Size{640, 480}}) {
        Processors set(4);
        engine::Texture tex = RandomTexture(s.w, s.h, 3);
        const auto before = tex.texels;
        ASSERT_TRUE(VaroTextureScale::Point(tex, s.w, s.h));
        EXPECT_EQ(tex.texels, before) << s.w << "x" << s.h;
    }
}

TEST(TextureScale, BilinearTwoByTwoToThreeByThree) {
    // Float colours, so the thirds are seen exactly: ratio 1/3 both ways.
    const std::vector<engine::Color> src = {
        {0, 0, 0, 0}, {0.3f, 0, 0, 1}, {0, 0.6f, 0, 1}, {0.9f, 0.9f, 0.9f, 1}};
    // The bilinear ratio is (source side - 1) / target side, here (2 - 1) / 3. The last target
    // texel therefore sits at 2/3 and does not reach the last source texel.
    VaroTextureScale::ScaleJob job = VaroTextureScale::MakeJob(true, 2, 2, 3, 3);
    EXPECT_EQ(job.ratioX, 1.0f / 3.0f);
    EXPECT_EQ(job.ratioY, 1.0f / 3.0f);
    std::vector<engine::Color> out(9);
    job.texColors = src.data();
    job.newColors = out.data();
    VaroTextureScale::RunJob(job, 1);
    EXPECT_EQ(out[0], src[0]);
    const float t = 2 * (1.0f / 3.0f); // two thirds of the way to (1, 1) both ways
    const engine::Color top = Lerp(src[0], src[1], t), bottom = Lerp(src[2], src[3], t);
    // Blending along x first and then along y is part of the expected result: in floats the other
    // order could differ in the last bit, and this comparison is exact.
    EXPECT_EQ(out[8], Lerp(top, bottom, t));
    // The same value worked out without Lerp: with t = 2/3 it is 0.3 * 2/9 + 0.9 * 4/9, about
    // 0.467.
    EXPECT_NEAR(out[8].r, (0.3f * t * (1 - t) + 0.9f * t * t), 1e-6f);
}

TEST(TextureScale, BandsSplitTheRowsWithTheRestOnTheCaller) {
    struct Case {
        // The processor count includes the calling thread, so there is at most one worker fewer
        // than processors.
        int rows, processors;
        // Bands are half open, from the first row up to but not including the second number. For
        // 10 rows on 4 processors each worker gets 10 / 4 = 2 rows and the caller the remaining 4.
        // For 3 rows on 8 processors there are only 3 bands, so none is empty.
        std::vector<ThreadData> workers;
        ThreadData caller;
    };
    const Case cases[] = {
        {10, 4, {{0, 2}, {2, 4}, {4, 6}}, {6, 10}},
        {3, 8, {{0, 1}, {1, 2}}, {2, 3}},
        {7, 1, {}, {0, 7}},
        {1, 8, {}, {0, 1}},
        {16,
         16,
         {{0, 1},
          {1, 2},
          {2, 3},
          {3, 4},
          {4, 5},
          {5, 6},
          {6, 7},
          {7, 8},
          {8, 9},
          {9, 10},
          {10, 11},
          {11, 12},
          {12, 13},
          {13, 14},
          {14, 15}},
         {15, 16}},
    };
    for (const Case& c : cases) {
        const VaroTextureScale::BandPlan plan = VaroTextureScale::PlanBands(c.rows, c.processors);
        EXPECT_EQ(plan.workers, c.workers) << c.rows << " rows on " << c.processors;
        EXPECT_EQ(plan.caller, c.caller) << c.rows << " rows on " << c.processors;

        // Every band runs once; the caller's on this thread, each worker's on a
        // thread of its own: the bands wait for each other, so all run at once.
        std::mutex m;
        std::vector<std::pair<ThreadData, std::thread::id>> ran;
        // Counts every band, the caller's included, so it opens only once all of them have
        // started.
        std::latch all(std::ptrdiff_t(c.workers.size() + 1));
        VaroTextureScale::RunBands(plan, [&](ThreadData band) {
            {
                // Bands on different threads append to the same vector.
                std::lock_guard lock(m);
                ran.emplace_back(band, std::this_thread::get_id());
            }
            all.count_down();
            // If the bands ran one after another, the latch could not open while the first one
            // waits. The time limit turns that into a failed check below instead of a test that
            // hangs.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!all.try_wait() && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::yield();
        });
        ASSERT_EQ(ran.size(), c.workers.size() + 1);
        std::set<std::thread::id> threads;
        for (auto [band, id] : ran) {
            threads.insert(id);
            EXPECT_EQ(id == std::this_thread::get_id(), band == c.caller);
        }
        // No thread can take a second band before all have started, so a repeated id means that
        // two bands shared a thread.
        EXPECT_EQ(threads.size(), ran.size());
    }
}

// The web build without threads has one processor; the desktop's default is
// every processor the process may run on.
TEST(TextureScale, TheDefaultProcessorCountIsEveryProcessorThisProcessMayUse) {
    // Drops any count set earlier, so that the default is what gets measured.
    VaroTextureScale::SetProcessorCount(0);
    // The standard lets this return 0 when the number is unknown, which is why the comparison uses
    // at least 1.
    int machine = int(std::thread::hardware_concurrency());
#if defined(__linux__)
    // On Linux a process may be confined to some of the machine's processors. The affinity mask
    // counts those, and it can be smaller than the hardware's number.
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    machine = CPU_COUNT(&set);
#endif
    EXPECT_EQ(VaroTextureScale::ProcessorCount(), std::max(machine, 1));
    {
        Processors set(3);
        EXPECT_EQ(VaroTextureScale::ProcessorCount(), 3);
    }
    EXPECT_EQ(VaroTextureScale::ProcessorCount(), std::max(machine, 1)) << "0 goes back to the machine's";
}

TEST(TextureScale, AFailedBandEndsTheCallWithItsErrorAfterTheOthers) {
    // The bands start at rows 0, 2, 4 and 6, and the last one is the caller's. The failing band at
    // row 2 thus belongs to a worker, and its exception has to cross over to the calling thread.
    const VaroTextureScale::BandPlan plan = VaroTextureScale::PlanBands(10, 4);
    std::atomic<int> ran{0};
    try {
        VaroTextureScale::RunBands(plan, [&](ThreadData band) {
            ++ran;
            if (band.start == 2) throw std::runtime_error("band 2 failed");
        });
        // Reached only when RunBands returns normally, which would mean that the error was lost.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "band 2 failed");
    }
    // The lambda refers to local variables of this test, so RunBands must not leave while a band
    // can still use them.
    EXPECT_EQ(ran.load(), 4); // all bands ended before the call did
}

TEST(TextureScale, BadCallsAreRefusedAndLeaveTheTextureAsItWas) {
    struct Case {
        const char* what;
        // Each case owns its texture, because the call may write to it and the loop compares it
        // with a copy taken before.
        engine::Texture tex;
        Size to;
        bool bilinear;
        const char* message;
    };
    engine::Texture unreadable = RandomTexture(4, 4, 1);
    unreadable.readable = false;
    engine::Texture broken = RandomTexture(4, 4, 1);
    // 15 texels for a 4 x 4 picture: the sides are fine, but the storage does not match them.
    broken.texels.pop_back();
    // Each case breaks one rule. 16384 x 16384 keeps to the side limit but makes 268435456 texels,
    // four times the most allowed. The 16385 x 1024 source has 16778240 texels, 1024 past 2^24,
    // where a float can no longer hold every index.
    std::vector<Case> cases = {
        {"unreadable", unreadable, {2, 2}, false, "not readable"},
        {"texels do not match", broken, {2, 2}, true, "no texels"},
        {"empty", engine::Texture("empty", 0, 0), {2, 2}, true, "no texels"},
        {"zero width", RandomTexture(4, 4, 1), {0, 2}, false, "each side must be 1 to 16384"},
        {"negative height", RandomTexture(4, 4, 1), {2, -3}, true, "each side must be 1 to 16384"},
        {"too wide", RandomTexture(4, 4, 1), {16385, 1}, false, "each side must be 1 to 16384"},
        {"too many texels", RandomTexture(4, 4, 1), {16384, 16384}, true, "at most 67108864 texels"},
        {"point source past 2^24",
         RandomTexture(16385, 1024, 1),
         {2, 2},
         false,
         "more than point scaling can address"},
    };
    for (Case& c : cases) {
        const engine::Texture before = c.tex;
        std::string error;
        const bool ok = c.bilinear ? VaroTextureScale::Bilinear(c.tex, c.to.w, c.to.h, error)
                                   : VaroTextureScale::Point(c.tex, c.to.w, c.to.h, error);
        EXPECT_FALSE(ok) << c.what;
        // Only a part of the message is compared, so its wording around that part may change.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(c.tex.texels, before.texels) << c.what;
        EXPECT_EQ(c.tex.width, before.width);
        EXPECT_EQ(c.tex.height, before.height);
        // An unchanged version shows that the refused call did not upload either.
        EXPECT_EQ(c.tex.version, before.version);
    }
    engine::World world; // its log hears the refusal
    engine::WorldScope active(world);
    engine::Texture tex = unreadable;
    // This overload has no error string to fill, so the refusal goes to the log, with the call and
    // the texture named in it.
    EXPECT_FALSE(VaroTextureScale::Point(tex, 2, 2));
    EXPECT_TRUE(engine::Log::Contains("VaroTextureScale.Point: texture 'random' is not readable"));
}

TEST(TextureScale, BilinearOnOneTexelWideOrHighSourcesStaysInside) {
    // The last column (row) is its own neighbour, so every texel copies the one line there is.
    for (Size from : {Size{1, 5}, Size{5, 1}, Size{1, 1}}) {
        const engine::Texture source = RandomTexture(from.w, from.h, 9);
        // One column gives a ratio of (1 - 1) / 4 = 0, so every target column reads source column
        // 0. Rows behave the same for a source one texel high.
        const auto out = Scaled(source, {4, 6}, true);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 4; ++x) {
                if (from.w == 1 && from.h == 1) {
                    EXPECT_EQ(out[y * 4 + x], source.texels[0]);
                }
                if (from.w == 1) {
                    EXPECT_EQ(out[y * 4 + x], out[y * 4]) << "rows are flat";
                }
                if (from.h == 1) {
                    EXPECT_EQ(out[y * 4 + x], out[x]) << "columns are flat";
                }
            }
    }
}

TEST(TextureScale, PointIndexRoundedPastTheLastTexelReadsTheLastTexel) {
    // Beyond 2^23 texels the float index rounds to whole texels; doubling the
    // width makes the last texel's index round up to one past the end.
    engine::Texture tex = RandomTexture(8192, 1030, 4);
    // Both values are read now because the call replaces the texels.
    const std::uint32_t last = tex.texels.back();
    const std::uint32_t lastRowStart = tex.texels[std::size_t(1029) * 8192];
    ASSERT_TRUE(VaroTextureScale::Point(tex, 16384, 1030));
    // The last target column gives 16383 * 0.5 = 8191.5, and with the row start 8429568 that is
    // 8437759.5. The tie rounds to the even 8437760, one past the last index.
    EXPECT_EQ(tex.texels.back(), last);
    // Column 0 adds nothing to the row start, so this index is exact and the row must still begin
    // with its own texel.
    EXPECT_EQ(tex.texels[std::size_t(1029) * 16384], lastRowStart);
}

TEST(TextureScale, CallsFromTwoThreadsAtOnceKeepTheirOwnState) {
    // Set once before the threads start, because the count is shared by both.
    Processors set(4);
    const engine::Texture a = RandomTexture(97, 61, 1), b = RandomTexture(33, 140, 2);
    const auto wantA = Expected(a, {150, 90}, true), wantB = Expected(b, {20, 300}, false);
    // Each thread has a counter of its own, so neither needs a lock. Thirty rounds give the two
    // calls many chances to overlap.
    auto run = [](const engine::Texture& source, Size to, bool bilinear, const engine::TexelBuffer& want,
                  int& bad) {
        for (int i = 0; i < 30; ++i)
            if (Scaled(source, to, bilinear) != want) ++bad;
    };
    int badA = 0, badB = 0;
    {
        // A thread copies its arguments, so the large pictures and the counter are passed as
        // references. They outlive both threads, which are joined at the end of this block, before
        // the counters are read.
        std::jthread first(run, std::cref(a), Size{150, 90}, true, std::cref(wantA), std::ref(badA));
        std::jthread second(run, std::cref(b), Size{20, 300}, false, std::cref(wantB), std::ref(badB));
    }
    EXPECT_EQ(badA, 0);
    EXPECT_EQ(badB, 0);
}

TEST(TextureScale, StorageKeptFromAnEarlierCallShowsNoneOfItsTexels) {
    // Each large picture gives up 700 x 700 random texels; the call after it is
    // written into that storage, which is never cleared in between, unless the
    // storage is far larger than the picture.
    Processors set(3);
    auto giveUpLargeStorage = [] {
        engine::Texture big = RandomTexture(700, 700, 5);
        // The result needs only 81 texels, so the 490000 of the source are left over as storage
        // for a later call.
        ASSERT_TRUE(VaroTextureScale::Point(big, 9, 9));
    };
    for (bool bilinear : {false, true}) {
        giveUpLargeStorage();
        const engine::Texture source = RandomTexture(31, 23, 6);
        // 600 x 401 is 240600 texels, about half of the kept storage. A texel the scaler failed to
        // write would show an old random value here.
        EXPECT_EQ(Scaled(source, {600, 401}, bilinear), Expected(source, {600, 401}, bilinear)) << bilinear;
    }
    giveUpLargeStorage();
    const engine::Texture small = RandomTexture(5, 4, 7);
    engine::Texture scaled = small;
    ASSERT_TRUE(VaroTextureScale::Bilinear(scaled, 8, 8));
    // 64 texels do not justify holding on to room for 490000, so the capacity shows whether the
    // small picture got storage of its own.
    EXPECT_LT(scaled.texels.capacity(), std::size_t(700) * 700) << "a small picture took the large storage";
    EXPECT_EQ(scaled.texels, Expected(small, {8, 8}, true));
    // Gives the kept storage back, so the next call has to start without any.
    VaroTextureScale::ReleaseKeptStorage();
    const engine::Texture source = RandomTexture(31, 23, 8);
    EXPECT_EQ(Scaled(source, {64, 64}, true), Expected(source, {64, 64}, true)); // fresh storage again
}

TEST(TextureScale, LargeCallsGiveTheSameTexelsAsEver) {
    // Digests (FNV-1a over the texels' bytes) of results recorded when each call
    // still started its own threads, one band each: however the rows are handed
    // out, every texel stays as it was.
    struct Case {
        Size from, to;
        bool bilinear;
        // The digests hold only for these sizes, seed 77 and the sequence RandomTexture produces;
        // a change to any of them changes the digest without the scaler being wrong.
        std::uint64_t digest;
    };
    const Case cases[] = {
        {{1031, 777}, {480, 321}, false, 4721655947173194570ull},
        {{1031, 777}, {480, 321}, true, 13126570140614097565ull},
        {{257, 190}, {1500, 1013}, false, 8648528086409515256ull},
        {{257, 190}, {1500, 1013}, true, 15247983134201998645ull},
        {{600, 500},
         {2100, 2100},
         false,
         390566270764809473ull}, // large enough to be written past the caches
        {{600, 500}, {2100, 2100}, true, 7851647776431414745ull},
    };
    // The same digests are expected for every count, so a texel that depends on where the bands
    // are cut shows up here.
    for (int processors : {1, 4, 15}) {
        Processors set(processors);
        for (const Case& c : cases) {
            const engine::Texture source = RandomTexture(c.from.w, c.from.h, 77);
            const auto out = Scaled(source, c.to, c.bilinear);
            std::uint64_t h = 1469598103934665603ull;
            for (std::uint32_t t : out)
                for (int b = 0; b < 4; ++b)
                    h = (h ^ ((t >> (8 * b)) & 0xFF)) * 1099511628211ull;
            EXPECT_EQ(h, c.digest) << (c.bilinear ? "bilinear " : "point ") << c.from.w << "x" << c.from.h
                                   << " -> " << c.to.w << "x" << c.to.h << " on " << processors;
        }
    }
}
