/*
 * Runs one callable on a POSIX thread and joins it on destruction; the callable travels as a heap
 * object whose ownership passes over only once the thread exists.
 */
#include "lib/imaging/BandThread.h"

#include <memory>
#include <system_error>

namespace VaroLib {
namespace {

void* RunBandThread(void* arg) noexcept {
    // Takes over the pointer released by the constructor and frees the callable after the run.
    const std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(arg));
    (*run)();
    return nullptr;
}

} // namespace

BandThread::BandThread(std::function<void()> run) {
    auto owned = std::make_unique<std::function<void()>>(std::move(run));
    pthread_attr_t attr;
    if (int e = pthread_attr_init(&attr); e != 0)
        throw std::system_error(e, std::generic_category(), "thread attributes");
    (void)pthread_attr_setstacksize(&attr, kStackBytes); // refused: the default size, nothing worse
    const int e = pthread_create(&thread_, &attr, RunBandThread, owned.get());
    pthread_attr_destroy(&attr);
    // Here owned still holds the callable and frees it.
    if (e != 0) throw std::system_error(e, std::generic_category(), "cannot start a thread");
    owned.release(); // the thread owns it now
    joinable_ = true;
}

BandThread::BandThread(BandThread&& other) noexcept : thread_(other.thread_), joinable_(other.joinable_) {
    // A thread may be joined only once, so the source gives up that duty.
    other.joinable_ = false;
}

BandThread::~BandThread() {
    if (joinable_) pthread_join(thread_, nullptr);
}

} // namespace VaroLib
