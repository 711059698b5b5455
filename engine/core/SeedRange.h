#pragma once
// A range of seeds ("1-200"), and one job per seed on several threads with the
// results kept in seed order. Each job must hold everything it changes (its own
// World): the jobs of a range run at the same time, in no fixed order.
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// The most seeds one range may hold: a larger one is most likely a typing slip,
// and its results are kept per seed.
inline constexpr std::uint64_t kMaxSeedsInRange = 100000;

struct SeedRange {
    std::uint64_t first = 1, last = 1; // both played
    std::uint64_t count() const { return last - first + 1; }
};

// "A-B": two whole numbers (digits only), A <= B, at most kMaxSeedsInRange seeds.
// Empty with `why` (one phrase that quotes the text) when the text is not one.
std::optional<SeedRange> ParseSeedRange(std::string_view text, std::string& why);

// The threads a range of `seeds` seeds uses by default: the processors, at most one per seed.
unsigned DefaultSeedJobs(std::uint64_t seeds);

namespace detail {
// Throws std::invalid_argument unless first <= last and the range holds at most kMaxSeedsInRange seeds.
void CheckRange(SeedRange range);
// Calls job(i) once for every i in [0, count) on `jobs` threads (the caller's among
// them), taking the next i from a shared counter. After a job throws, no further i
// is begun; once all threads are done the exception of the lowest i is rethrown.
void RunIndexedJobs(std::uint64_t count, unsigned jobs, const std::function<void(std::uint64_t)>& job);
} // namespace detail

// Calls fn(seed) once for every seed of `range` on `jobs` threads (at least 1,
// at most one per seed); returns what the calls returned, in seed order. One job
// runs on the calling thread alone. `jobs` 0 means DefaultSeedJobs. A range
// ParseSeedRange would refuse is refused with std::invalid_argument.
template <class Fn>
requires std::invocable<Fn&, std::uint64_t>
auto ForEachSeed(SeedRange range, unsigned jobs, Fn fn) {
    using Result = std::invoke_result_t<Fn&, std::uint64_t>;
    detail::CheckRange(range);
    if (jobs == 0) jobs = DefaultSeedJobs(range.count());
    if constexpr (std::is_void_v<Result>) {
        detail::RunIndexedJobs(range.count(), jobs, [&](std::uint64_t i) { fn(range.first + i); });
    } else {
        // Each slot is written by the one job of its seed, and read after every thread has joined.
        std::vector<std::optional<Result>> slots(range.count());
        detail::RunIndexedJobs(range.count(), jobs,
                               [&](std::uint64_t i) { slots[i].emplace(fn(range.first + i)); });
        std::vector<Result> results;
        results.reserve(slots.size());
        for (std::optional<Result>& slot : slots)
            results.push_back(std::move(*slot));
        return results;
    }
}

template <class Fn>
requires std::invocable<Fn&, std::uint64_t>
auto ForEachSeed(std::uint64_t first, std::uint64_t last, unsigned jobs, Fn fn) {
    return ForEachSeed(SeedRange{first, last}, jobs, std::move(fn));
}

} // namespace engine
