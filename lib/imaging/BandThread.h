#pragma once
// A thread that lives for one band of an image call: started with a small
// stack and joined when it goes out of scope. The process keeps a few tens of
// megabytes of finished threads' stacks for reuse; a dozen threads with the
// default 8 MiB stacks overflow that, so every call would map, unmap and
// fault in fresh stacks, and the unmapping interrupts the other bands.
#include <cstddef>
#include <functional>
#include <pthread.h>

namespace VaroLib {

class BandThread {
  public:
    // Runs `run` on a new thread; throws std::system_error when none can be
    // had. `run` must not throw (as with std::thread, that ends the program).
    explicit BandThread(std::function<void()> run);
    BandThread(BandThread&& other) noexcept;
    BandThread& operator=(BandThread&&) = delete;
    BandThread(const BandThread&) = delete;
    BandThread& operator=(const BandThread&) = delete;
    ~BandThread(); // waits for the thread to end

    // Enough for the band routines, which keep their rows on the heap.
    static constexpr std::size_t kStackBytes = std::size_t(512) << 10;

  private:
    pthread_t thread_{};
    bool joinable_ = false;
};

} // namespace VaroLib
