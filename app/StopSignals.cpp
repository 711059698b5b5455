#include "app/StopSignals.h"

#include <atomic>
#include <csignal>
#include <iterator>
#include <unistd.h>

namespace app {
namespace {

// Atomics, not volatile sig_atomic_t: the runs of a sweep read them on threads of
// their own, and a lock-free atomic is as safe in a handler.
std::atomic<int> g_received{0};
std::atomic<int> g_loading{0};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr std::size_t kCount = std::size(kSignals);
struct sigaction g_previous[kCount];

// Only what is safe in a signal handler: a fixed line through write, then _exit.
void EndWhileLoading(int signal) {
    const char* line = signal == SIGTERM  ? "ballast: SIGTERM: stopped before the first frame\n"
                       : signal == SIGINT ? "ballast: SIGINT: stopped before the first frame\n"
                                          : "ballast: SIGHUP: stopped before the first frame\n";
    std::size_t length = 0;
    while (line[length] != '\0')
        ++length;
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, length);
    // The shell's convention for death by signal: SIGTERM is 15, so the code is 143. _exit skips
    // atexit handlers and stream flushing, which must not run inside a handler.
    _exit(128 + signal);
}

extern "C" void OnStopSignal(int signal) {
    if (g_loading) EndWhileLoading(signal);
    g_received = signal;
}

} // namespace

StopSignals::StopSignals() {
    // Cleared before the handlers go in, so a signal arriving during installation is not wiped.
    g_received = 0;
    g_loading = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action per signal: after one SIGTERM, a first SIGINT is
    // still caught and overwrites g_received.
    action.sa_flags = SA_RESETHAND | SA_RESTART; // the second one ends the process
    for (std::size_t i = 0; i < kCount; ++i) {
        sigaction(kSignals[i], &action, &g_previous[i]);
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (g_previous[i].sa_handler == SIG_IGN) sigaction(kSignals[i], &g_previous[i], nullptr);
    }
}

StopSignals::~StopSignals() {
    g_loading = 0;
    for (std::size_t i = 0; i < kCount; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
}

void StopSignals::SetLoading(bool loading) {
    g_loading = loading ? 1 : 0;
}

int StopSignals::Received() {
    return g_received;
}

const char* StopSignals::Name(int signal) {
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    }
    return "a signal";
}

} // namespace app
