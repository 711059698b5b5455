#pragma once
// The image calls' worker threads: started when a call first needs them and
// kept for later calls, so that a call hands its bands to threads that are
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
    static BandWorkers& Shared();

    BandWorkers() = default;
    ~BandWorkers(); // asks every worker to end and joins it
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    // Runs task(i) for i in [0, count), each on a worker of its own, all at
    // once, while `here` runs on the calling thread; returns once all have
    // ended. The tasks and `here` must not throw. A task for which no thread
    // can be had is not run: its index is in the returned list.
    std::vector<std::size_t> Run(std::size_t count, const std::function<void(std::size_t)>& task,
                                 const std::function<void()>& here);

    // Runs `work` on an idle worker without waiting for it, or here when every
    // worker is busy. `work` must not throw.
    void Beside(std::function<void()> work);

  private:
    struct Worker {
        std::mutex mutex;
        std::condition_variable wake;
        std::function<void()> job;
        bool quit = false;
        std::thread thread;
    };
    Worker* Take(); // an idle worker, a new one if none is idle; null when none can be started
    void Give(Worker* worker, std::function<void()> job);
    void Loop(Worker& worker);

    std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> all_;
    std::vector<Worker*> idle_;
};

} // namespace VaroLib
