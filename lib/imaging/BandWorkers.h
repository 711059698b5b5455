#pragma once
// The image calls' worker threads: started when a call first needs them and
// kept for later calls, so that a call hands its work to threads that are
// already there instead of starting and joining a dozen of its own. They end
// and are joined when the program exits.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace VaroLib {

class BandWorkers {
  public:
    // The pool every image call shares (see its definition in BandWorkers.cpp).
    static BandWorkers& Shared();

    BandWorkers() = default;
    ~BandWorkers(); // asks every worker to end and joins it
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    // The most worker threads the pool keeps, for all calls together; 0 (the
    // default) sets no limit but the system's. A lower limit ends the idle
    // workers beyond it at once and busy ones as they finish; calls then share
    // their work among fewer threads (the caller does what none takes).
    void SetWorkerLimit(std::size_t limit);
    std::size_t WorkerLimit() const;
    std::size_t WorkerCount() const; // the threads started and not yet ended

    // Runs task(i) for i in [0, count), each on a worker of its own, all at
    // once, while `here` runs on the calling thread; returns once all have
    // ended. The tasks and `here` must not throw. A task for which no thread
    // can be had is not run: its index is in the returned list.
    std::vector<std::size_t> Run(std::size_t count, const std::function<void(std::size_t)>& task,
                                 const std::function<void()>& here);

    // Runs task(i) once for every i in [0, count), on the calling thread and
    // up to `helpers` workers, each thread taking the next index no thread has
    // taken until none is left; returns once every task has ended. A worker
    // that has not started by the time the caller has run out of indices is
    // called off and not waited for, so that a worker the system is slow to
    // run leaves its share to the threads that are running. The workers are
    // woken by the caller and by each worker that has started, in turn, so
    // that a thread held up while waking holds up none of the others. The
    // tasks must not throw.
    void Share(std::size_t count, std::size_t helpers, const std::function<void(std::size_t)>& task);

    // Runs `work` on an idle worker without waiting for it, or here when every
    // worker is busy. `work` must not throw.
    void Beside(std::function<void()> work);

  private:
    // A worker is kept, ended or not, until the pool ends: a call that has
    // given it a job may still wake it after it has ended.
    struct Worker {
        std::mutex mutex;
        std::condition_variable wake;
        std::function<void()> job;
        const void* owner = nullptr; // the call whose job `job` is
        bool quit = false;
        std::thread thread;
    };
    struct SharedCall;
    // An idle worker, else a new one while the pool has fewer than `growTo`;
    // null when none can be had.
    Worker* Take(std::size_t growTo = std::size_t(-1));
    void Give(Worker* worker, std::function<void()> job, const void* owner = nullptr, bool wake = true);
    bool CallOff(Worker* worker, const void* owner); // takes back owner's job not yet started: true if it was
    void Idle(Worker* worker); // the worker is free for the next call (or ends, past the limit)
    void Loop(Worker& worker);
    static void End(const std::vector<Worker*>& workers); // asks each to end and joins it

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> all_; // started and not ended
    std::vector<std::unique_ptr<Worker>> ended_;
    std::vector<Worker*> idle_;
    std::size_t limit_ = 0;
};

} // namespace VaroLib
