// Splitting the destination rows into bands and running them on the kept
// worker threads.
#include "lib/imaging/BandWorkers.h"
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
    auto guarded = [&](std::size_t i, ThreadData rows) {
        try {
            band(rows);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    };
    // The workers' bands go to threads kept from earlier calls; the caller
    // computes its own meanwhile and returns when every band has ended.
    const std::vector<std::size_t> notRun = BandWorkers::Shared().Run(
        n, [&](std::size_t i) { guarded(i, plan.workers[i]); }, [&] { guarded(n, plan.caller); });
    for (std::size_t i : notRun) // no thread to be had (the pool's limit or the system's): the caller runs it
        guarded(i, plan.workers[i]);
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

} // namespace VaroLib
