#include "lib/imaging/BandWorkers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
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

template <class Done> void WaitAwhileAwake(Done done) {
    const auto until = std::chrono::steady_clock::now() + kAwakeWait;
    while (!done() && std::chrono::steady_clock::now() < until) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }
}

} // namespace

// One Share call, held by its caller and by every worker given its job, so
// that a worker that starts after the caller has returned finds it still there
// and leaves at once. `task` lives on the caller's stack: only a thread inside
// the call (Enter) runs it, and the caller waits for those.
struct BandWorkers::SharedCall {
    static constexpr std::uint32_t kClosed = std::uint32_t(1) << 31;
    std::size_t count = 0;
    const std::function<void(std::size_t)>* task = nullptr;
    std::vector<Worker*> given; // set before the first job is given, read only after
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> woken{0};
    std::atomic<std::uint32_t> state{0}; // kClosed once the caller has run out of indices, | threads inside

    bool WorkLeft() const { return next.load(std::memory_order_relaxed) < count; }
    void Drain() {
        for (std::size_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed))
            (*task)(i);
    }
    // Wakes the workers given this call's job that no thread has woken yet,
    // one at a time, while there is work left.
    void Wake() {
        while (WorkLeft()) {
            const std::size_t i = woken.fetch_add(1, std::memory_order_relaxed);
            if (i >= given.size()) return;
            given[i]->wake.notify_one();
        }
    }
    bool Enter() {
        std::uint32_t s = state.load(std::memory_order_relaxed);
        do {
            if (s & kClosed) return false;
        } while (
            !state.compare_exchange_weak(s, s + 1, std::memory_order_acquire, std::memory_order_relaxed));
        return true;
    }
    void Leave() { // its writes are the caller's to see once it returns
        if (state.fetch_sub(1, std::memory_order_release) - 1 == kClosed) state.notify_one();
    }
    bool Empty() const { return state.load(std::memory_order_acquire) == kClosed; }
};

// Process-wide on purpose, with the scaler's kept storage and processor count
// beside it (VaroTextureScale.cpp): every image call, from any thread and any
// world, shares these workers, so that a program has one set of them however
// many calls and runs it makes. Its size is the caller's to set
// (SetWorkerLimit); it is made on first use and ends with the program.
BandWorkers& BandWorkers::Shared() {
    static BandWorkers workers;
    return workers;
}

BandWorkers::~BandWorkers() {
    std::vector<Worker*> all;
    {
        const std::lock_guard lock(mutex_);
        for (auto* list : {&all_, &ended_})
            for (auto& w : *list)
                all.push_back(w.get());
    }
    End(all);
}

void BandWorkers::End(const std::vector<Worker*>& workers) {
    for (Worker* w : workers) {
        {
            const std::lock_guard lock(w->mutex);
            w->quit = true;
        }
        w->wake.notify_one();
    }
    for (Worker* w : workers)
        if (w->thread.joinable()) w->thread.join();
}

void BandWorkers::SetWorkerLimit(std::size_t limit) {
    std::vector<Worker*> ending;
    {
        const std::lock_guard lock(mutex_);
        limit_ = limit;
        while (limit_ && all_.size() > limit_ && !idle_.empty()) {
            Worker* w = idle_.back();
            idle_.pop_back();
            const auto it =
                std::find_if(all_.begin(), all_.end(), [w](const auto& p) { return p.get() == w; });
            ended_.push_back(std::move(*it));
            all_.erase(it);
            ending.push_back(w);
        }
    }
    End(ending); // the busy ones beyond the limit end as they finish (Idle)
}

std::size_t BandWorkers::WorkerLimit() const {
    const std::lock_guard lock(mutex_);
    return limit_;
}

std::size_t BandWorkers::WorkerCount() const {
    const std::lock_guard lock(mutex_);
    return all_.size();
}

BandWorkers::Worker* BandWorkers::Take(std::size_t growTo) {
    const std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
        Worker* w = idle_.back();
        idle_.pop_back();
        return w;
    }
    if ((limit_ && all_.size() >= limit_) || all_.size() >= growTo) return nullptr;
    auto w = std::make_unique<Worker>();
    try {
        w->thread = std::thread([this, raw = w.get()] { Loop(*raw); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    all_.push_back(std::move(w));
    return all_.back().get();
}

void BandWorkers::Give(Worker* worker, std::function<void()> job, const void* owner, bool wake) {
    {
        const std::lock_guard lock(worker->mutex);
        worker->job = std::move(job);
        worker->owner = owner;
    }
    if (wake) worker->wake.notify_one();
}

bool BandWorkers::CallOff(Worker* worker, const void* owner) {
    std::function<void()> job;
    {
        const std::lock_guard lock(worker->mutex);
        if (!worker->job || worker->owner != owner) return false;
        job.swap(worker->job); // destroyed outside the lock
    }
    return true;
}

void BandWorkers::Idle(Worker* worker) {
    const std::lock_guard lock(mutex_);
    if (!limit_ || all_.size() <= limit_) {
        idle_.push_back(worker);
        return;
    }
    // Past a lowered limit: the worker ends once its job returns (joined when the pool ends).
    const auto it =
        std::find_if(all_.begin(), all_.end(), [worker](const auto& p) { return p.get() == worker; });
    ended_.push_back(std::move(*it));
    all_.erase(it);
    const std::lock_guard workerLock(worker->mutex);
    worker->quit = true;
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
            Idle(w);
            done.count_down();
        });
    }
    here();
    WaitAwhileAwake([&] { return done.try_wait(); });
    done.wait();
    return notRun;
}

void BandWorkers::Share(std::size_t count, std::size_t helpers,
                        const std::function<void(std::size_t)>& task) {
    if (count == 0) return;
    helpers = std::min(helpers, count - 1);
    const auto call = std::make_shared<SharedCall>();
    call->count = count;
    call->task = &task;
    call->given.reserve(helpers);
    for (std::size_t k = 0; k < helpers; ++k) {
        // A worker of an earlier call that is late to finish is not replaced:
        // new threads only while the pool is smaller than this call's helpers.
        Worker* w = Take(helpers);
        if (!w) break; // no more threads to be had: the caller and those given do it all
        call->given.push_back(w);
    }
    // Each worker has its job before any is woken. The caller wakes them in
    // turn, and each that starts joins in before it takes any index: a wake-up
    // can cost the waker its processor for a while (a busy machine) or take
    // long (an idle virtual processor), and the others go on meanwhile. One
    // held up while waking holds up no index.
    for (Worker* w : call->given)
        Give(
            w,
            [this, w, call] {
                call->Wake();
                const bool entered = call->Enter();
                if (entered) call->Drain();
                Idle(w); // free again before the caller may return, so that the next call finds it
                if (entered) call->Leave();
            },
            call.get(), false);
    call->Wake();
    call->Drain();
    // Every index is taken. From here no worker enters; a worker given the job
    // that has not started has it taken back, and only those inside are waited for.
    call->state.fetch_or(SharedCall::kClosed, std::memory_order_relaxed);
    for (Worker* w : call->given)
        if (CallOff(w, call.get())) Idle(w);
    WaitAwhileAwake([&] { return call->Empty(); });
    for (std::uint32_t s = call->state.load(std::memory_order_acquire); s != SharedCall::kClosed;
         s = call->state.load(std::memory_order_acquire))
        call->state.wait(s, std::memory_order_acquire);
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
        Idle(w);
    });
}

} // namespace VaroLib
