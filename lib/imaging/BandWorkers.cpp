#include "lib/imaging/BandWorkers.h"

#include <algorithm>
#include <chrono>
#include <latch>
#include <system_error>
#include <thread>

namespace VaroLib {

namespace {

// How long a caller that has ended its own share waits awake for the workers'
// last pieces before it sleeps: those are short, and a sleeping caller was
// woken up to a tenth of a millisecond after the last worker ended (measured on
// a virtual machine), longer than a piece takes.
constexpr auto kAwakeWait = std::chrono::microseconds(200);

void WaitAwhileAwake(const std::latch& done) {
    const auto until = std::chrono::steady_clock::now() + kAwakeWait;
    while (!done.try_wait() && std::chrono::steady_clock::now() < until) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }
}

} // namespace

BandWorkers& BandWorkers::Shared() {
    static BandWorkers workers;
    return workers;
}

BandWorkers::~BandWorkers() {
    for (auto& w : all_) {
        {
            const std::lock_guard lock(w->mutex);
            w->quit = true;
        }
        w->wake.notify_one();
    }
    for (auto& w : all_)
        if (w->thread.joinable()) w->thread.join();
}

BandWorkers::Worker* BandWorkers::Take() {
    const std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
        Worker* w = idle_.back();
        idle_.pop_back();
        return w;
    }
    auto w = std::make_unique<Worker>();
    try {
        w->thread = std::thread([this, raw = w.get()] { Loop(*raw); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    all_.push_back(std::move(w));
    return all_.back().get();
}

void BandWorkers::Give(Worker* worker, std::function<void()> job) {
    {
        const std::lock_guard lock(worker->mutex);
        worker->job = std::move(job);
    }
    worker->wake.notify_one();
}

void BandWorkers::Loop(Worker& worker) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(worker.mutex);
            worker.wake.wait(lock, [&] { return bool(worker.job) || worker.quit; });
            if (!worker.job) return;
            job = std::move(worker.job);
            worker.job = nullptr;
        }
        job();
    }
}

std::vector<std::size_t> BandWorkers::Run(std::size_t count, const std::function<void(std::size_t)>& task,
                                          const std::function<void()>& here) {
    std::vector<Worker*> taken;
    std::vector<std::size_t> notRun;
    taken.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        if (Worker* w = Take())
            taken.push_back(w);
        else
            notRun.push_back(i);
    std::latch done(std::ptrdiff_t(taken.size()));
    std::size_t next = 0;
    for (Worker* w : taken) {
        while (!notRun.empty() && std::find(notRun.begin(), notRun.end(), next) != notRun.end())
            ++next;
        const std::size_t i = next++;
        // The worker is idle again before it counts down, so that the next call finds it.
        Give(w, [this, w, i, &task, &done] {
            task(i);
            {
                const std::lock_guard lock(mutex_);
                idle_.push_back(w);
            }
            done.count_down();
        });
    }
    here();
    WaitAwhileAwake(done);
    done.wait();
    return notRun;
}

void BandWorkers::Beside(std::function<void()> work) {
    Worker* w = nullptr;
    {
        const std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            w = idle_.back();
            idle_.pop_back();
        }
    }
    if (!w) return work();
    Give(w, [this, w, work = std::move(work)] {
        work();
        const std::lock_guard lock(mutex_);
        idle_.push_back(w);
    });
}

} // namespace VaroLib
