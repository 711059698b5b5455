// Splitting the destination rows into bands and running them on threads that
// live only for one call.
#include "lib/imaging/BandThread.h"
#include "lib/imaging/VaroTextureScale.h"

#include <algorithm>
#include <exception>

namespace VaroLib {

VaroTextureScale::BandPlan VaroTextureScale::PlanBands(int rows, int processors) {
    BandPlan plan;
    const int cores = std::min(processors, rows);
    if (cores < 2) {
        plan.caller = ThreadData(0, std::max(rows, 0));
        return plan;
    }
    const int slice = rows / cores;
    for (int k = 0; k < cores - 1; ++k)
        plan.workers.emplace_back(k * slice, (k + 1) * slice);
    plan.caller = ThreadData((cores - 1) * slice, rows); // takes the rows the division leaves over
    return plan;
}

void VaroTextureScale::RunBands(const BandPlan& plan, const std::function<void(ThreadData)>& band) {
    const std::size_t n = plan.workers.size();
    std::vector<std::exception_ptr> errors(n + 1);
    {
        // The caller starts every worker itself, one after the other, before
        // its own band. Threads that start threads at the same moment (a tree)
        // tend to land on the same idle processor, and the one placed second
        // waits for the first band to end: measured, that cost more than the
        // caller's few microseconds per thread start.
        std::vector<BandThread> workers;
        workers.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            try {
                workers.emplace_back([&band, &errors, i, rows = plan.workers[i]] {
                    try {
                        band(rows);
                    } catch (...) {
                        errors[i] = std::current_exception();
                    }
                });
            } catch (...) { // no thread to be had: this band fails with the reason
                errors[i] = std::current_exception();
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
