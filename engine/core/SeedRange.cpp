/*
 * Parses a seed range written as A-B, limits its size, and spreads indexed jobs over threads. The
 * workers share one atomic counter, so a slow job does not hold up the indices after it. When jobs
 * fail, the error of the lowest failing index is rethrown in the caller, whatever the thread
 * timing.
 */
#include "engine/core/SeedRange.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <fmt/format.h>
#include <limits>
#include <stdexcept>
#include <thread>

namespace engine {
namespace {

// Digits only: no sign, no spaces, nothing after.
bool ReadWhole(std::string_view text, std::uint64_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Compares the difference, not the number of seeds, which would wrap to 0 for the full 64-bit
// range. Hence the strict <: 1-200 differs by 199 and holds 200 seeds.
bool Fits(SeedRange range) {
    return range.first <= range.last && range.last - range.first < kMaxSeedsInRange;
}

} // namespace

std::optional<SeedRange> ParseSeedRange(std::string_view text, std::string& why) {
    const std::string quoted = fmt::format("'{}'", text);
    const std::size_t dash = text.find('-');
    SeedRange range;
    // The split is at the first dash, so in "1-2-3" the right half "2-3" fails the digit test, and
    // "-5" fails on its empty left half.
    if (dash == std::string_view::npos || !ReadWhole(text.substr(0, dash), range.first) ||
        !ReadWhole(text.substr(dash + 1), range.last)) {
        why =
            fmt::format("expected a range of seeds A-B of whole numbers from 0 to {}, such as 1-200, got {}",
                        std::numeric_limits<std::uint64_t>::max(), quoted);
        return std::nullopt;
    }
    if (range.last < range.first) {
        why = "the range ends before it starts: " + quoted;
        return std::nullopt;
    }
    if (!Fits(range)) {
        why = fmt::format("at most {} seeds at a time, got {}", kMaxSeedsInRange, quoted);
        return std::nullopt;
    }
    return range;
}

unsigned DefaultSeedJobs(std::uint64_t seeds) {
    // hardware_concurrency may return 0 when the number is not known.
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    return unsigned(std::clamp<std::uint64_t>(seeds, 1, processors));
}

namespace detail {

void CheckRange(SeedRange range) {
    if (!Fits(range))
        throw std::invalid_argument(
            fmt::format("seed range {}-{}: expected first <= last and at most {} seeds", range.first,
                        range.last, kMaxSeedsInRange));
}

void RunIndexedJobs(std::uint64_t count, unsigned jobs, const std::function<void(std::uint64_t)>& job) {
    // At least one worker, even for no jobs, so jobs - 1 below cannot wrap; at most one per index.
    jobs = unsigned(std::clamp<std::uint64_t>(jobs, 1, std::max<std::uint64_t>(count, 1)));
    std::atomic<std::uint64_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::exception_ptr> errors(jobs); // one per thread, its lowest index's
    // count lies above every real index and marks a thread without an error.
    std::vector<std::uint64_t> errorIndex(jobs, count);
    auto work = [&](unsigned thread) {
        // A seed once taken is played, so every seed below a failing one is played too.
        while (!failed) {
            const std::uint64_t i = next++;
            if (i >= count) return;
            try {
                job(i);
            } catch (...) {
                // Indices grow on each thread, so the first error a thread meets is its lowest.
                errors[thread] = std::current_exception();
                errorIndex[thread] = i;
                // Stops the threads from taking further indices; jobs already taken run to their
                // end.
                failed = true;
                return;
            }
        }
    };
    {
        // This scope ends before the errors are read, because the jthread destructors wait for the
        // helpers.
        std::vector<std::jthread> helpers;
        helpers.reserve(jobs - 1);
        for (unsigned t = 1; t < jobs; ++t)
            helpers.emplace_back(work, t);
        work(0);
    } // joined here
    const auto lowest = std::min_element(errorIndex.begin(), errorIndex.end()) - errorIndex.begin();
    // If threads failed at 7 and 5, the error of 5 is thrown; if none failed, the pointer is null.
    if (errors[std::size_t(lowest)]) std::rethrow_exception(errors[std::size_t(lowest)]);
}

} // namespace detail
} // namespace engine
