// The kept workers' shared work (BandWorkers::Share) and the pool's limit.
// In the TextureScale suite, so that the ThreadSanitizer preset runs them.
#include "lib/imaging/BandWorkers.h"
#include "lib/imaging/VaroTextureScale.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <latch>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using VaroLib::BandWorkers;
using VaroLib::VaroTextureScale;

TEST(TextureScale, SharedWorkRunsEveryIndexOnceOnTheCallerAndTheWorkers) {
    BandWorkers pool;
    for (std::size_t count : {0u, 1u, 2u, 7u, 100u, 1000u})
        for (std::size_t helpers : {0u, 1u, 3u, 16u}) {
            std::vector<std::atomic<int>> ran(count);
            pool.Share(count, helpers, [&](std::size_t i) { ran[i].fetch_add(1); });
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(ran[i].load(), 1) << i << " of " << count << ", " << helpers << " helpers";
        }
    EXPECT_LE(pool.WorkerCount(), 16u);
}

TEST(TextureScale, SharedWorkIsDoneByWhoeverIsFreeWhenOneThreadIsHeldUp) {
    // The first index taken holds its thread until every other index has run:
    // the rest must be done by the other threads, whichever they are.
    BandWorkers pool;
    constexpr std::size_t kCount = 64;
    std::atomic<std::size_t> done{0};
    std::mutex m;
    std::set<std::thread::id> threads;
    pool.Share(kCount, 3, [&](std::size_t i) {
        {
            const std::lock_guard lock(m);
            threads.insert(std::this_thread::get_id());
        }
        if (i == 0) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (done.load() < kCount - 1 && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::yield();
        }
        done.fetch_add(1);
    });
    EXPECT_EQ(done.load(), kCount);
    EXPECT_GE(threads.size(), 2u); // the held thread could not have done the rest alone
}

TEST(TextureScale, CallsSharingThePoolFromSeveralThreadsAtOnceEachRunTheirOwnIndices) {
    BandWorkers pool;
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&] {
            for (int round = 0; round < 50; ++round) {
                const std::size_t count = std::size_t(1 + round % 13);
                std::vector<std::atomic<int>> ran(count);
                pool.Share(count, 4, [&](std::size_t i) { ran[i].fetch_add(1); });
                for (auto& r : ran)
                    if (r.load() != 1) ++wrong;
            }
        });
    for (std::thread& t : callers)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(TextureScale, ThePoolKeepsNoMoreWorkersThanItsLimit) {
    BandWorkers pool;
    pool.Share(100, 6, [](std::size_t) { std::this_thread::sleep_for(std::chrono::microseconds(200)); });
    pool.SetWorkerLimit(2);
    EXPECT_EQ(pool.WorkerLimit(), 2u);
    EXPECT_LE(pool.WorkerCount(), 2u); // the idle ones beyond it ended at once
    std::atomic<int> ran{0};
    pool.Share(100, 6, [&](std::size_t) { ++ran; });
    EXPECT_EQ(ran.load(), 100);
    EXPECT_LE(pool.WorkerCount(), 2u);

    // Bands for which the limit leaves no worker run on the caller, after its own.
    pool.SetWorkerLimit(0);
    std::atomic<int> bands{0};
    std::latch all(4);
    const auto notRun = pool.Run(
        3, [&](std::size_t) { ++bands, all.count_down(); }, [&] { all.count_down(), all.wait(); });
    EXPECT_TRUE(notRun.empty());
    EXPECT_EQ(bands.load(), 3);
}

TEST(TextureScale, SmallJobsWakeFewerWorkers) {
    const VaroTextureScale::ScaleJob small = VaroTextureScale::MakeJob(true, 512, 512, 240, 240);
    EXPECT_EQ(VaroTextureScale::ThreadsFor(small, 15), 240 * 240 / VaroTextureScale::kMinTexelsPerThread);
    const VaroTextureScale::ScaleJob tiny = VaroTextureScale::MakeJob(false, 64, 64, 32, 32);
    EXPECT_EQ(VaroTextureScale::ThreadsFor(tiny, 15), 1);
    const VaroTextureScale::ScaleJob large = VaroTextureScale::MakeJob(true, 4096, 4096, 1920, 1920);
    EXPECT_EQ(VaroTextureScale::ThreadsFor(large, 15), 15);
    const VaroTextureScale::ScaleJob rows = VaroTextureScale::MakeJob(true, 4, 4, 16384, 3);
    EXPECT_EQ(VaroTextureScale::ThreadsFor(rows, 15), 3); // no more threads than rows
}

TEST(TextureScale, ScalingUnderASmallWorkerLimitGivesTheSameTexels) {
    // The shared pool held to one worker: every band still runs, its texels as ever.
    struct PutBack {
        ~PutBack() { BandWorkers::Shared().SetWorkerLimit(0); }
    } putBack;
    const int w = 61, h = 47;
    engine::TexelBuffer texels(std::size_t(w) * h);
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = std::uint32_t(i * 2654435761u);
    const int w2 = 400, h2 = 330; // enough texels for eight threads (ThreadsFor)
    for (bool bilinear : {false, true}) {
        VaroTextureScale::ScaleJob job = VaroTextureScale::MakeJob(bilinear, w, h, w2, h2);
        ASSERT_EQ(VaroTextureScale::ThreadsFor(job, 8), 8);
        job.texels = texels.data();
        engine::TexelBuffer alone(std::size_t(w2) * h2), shared(std::size_t(w2) * h2);
        job.newTexels = alone.data();
        VaroTextureScale::RunJob(job, 1);
        BandWorkers::Shared().SetWorkerLimit(1);
        job.newTexels = shared.data();
        VaroTextureScale::RunJob(job, 8);
        BandWorkers::Shared().SetWorkerLimit(0);
        EXPECT_EQ(shared, alone) << bilinear;

        const VaroTextureScale::BandPlan plan = VaroTextureScale::PlanBands(90, 6);
        BandWorkers::Shared().SetWorkerLimit(1);
        std::atomic<int> rows{0};
        VaroTextureScale::RunBands(plan,
                                   [&](VaroTextureScale::ThreadData band) { rows += band.end - band.start; });
        BandWorkers::Shared().SetWorkerLimit(0);
        EXPECT_EQ(rows.load(), 90);
    }
}
