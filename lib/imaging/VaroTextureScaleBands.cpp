// Splitting the destination rows into bands and running them on threads that
// live only for one call.
#include "lib/imaging/VaroTextureScale.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace VaroLib {

VaroTextureScale::BandPlan VaroTextureScale::PlanBands(int rows, int processors) {
    BandPlan plan;
    const int cores = std::min(processors, rows);
    if (cores < 2) {
        plan.caller = ThreadData(0, std::max(rows, 0));
        return plan;
    }
    const int slice = rows / cores;
    for (int k = 0; k < cores - 1; ++k) plan.workers.emplace_back(k * slice, (k + 1) * slice);
    plan.caller = ThreadData((cores - 1) * slice, rows); // takes the rows the division leaves over
    return plan;
}

namespace {

// Runs worker bands [lo, hi): starts a thread for the upper half (which splits
// it again) and works on, so starting n threads costs the caller log2(n)
// thread starts rather than n. Each band's error lands in its own slot.
void RunWorkers(const VaroTextureScale::BandPlan& plan, const std::function<void(VaroTextureScale::ThreadData)>& band,
                std::vector<std::exception_ptr>& errors, std::size_t lo, std::size_t hi) {
    std::vector<std::jthread> started;
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        try {
            started.emplace_back([&plan, &band, &errors, mid, hi] { RunWorkers(plan, band, errors, mid, hi); });
        } catch (...) { // no thread to be had: these bands fail with the reason
            for (std::size_t i = mid; i < hi; ++i) errors[i] = std::current_exception();
        }
        hi = mid;
    }
    try {
        band(plan.workers[lo]);
    } catch (...) {
        errors[lo] = std::current_exception();
    }
} // the jthreads join here

} // namespace

void VaroTextureScale::RunBands(const BandPlan& plan, const std::function<void(ThreadData)>& band) {
    const std::size_t n = plan.workers.size();
    std::vector<std::exception_ptr> errors(n + 1);
    {
        std::jthread workers;
        if (n > 0) {
            try {
                workers = std::jthread([&] { RunWorkers(plan, band, errors, 0, n); });
            } catch (...) {
                std::fill(errors.begin(), errors.begin() + std::ptrdiff_t(n), std::current_exception());
            }
        }
        try {
            band(plan.caller);
        } catch (...) {
            errors[n] = std::current_exception();
        }
    } // joined: every band has ended
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

} // namespace VaroLib
