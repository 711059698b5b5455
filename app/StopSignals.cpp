#include "app/StopSignals.h"

#include <csignal>
#include <iterator>

namespace app {
namespace {

volatile std::sig_atomic_t g_received = 0;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr std::size_t kCount = std::size(kSignals);
struct sigaction g_previous[kCount];

extern "C" void OnStopSignal(int signal) {
    g_received = signal;
}

} // namespace

StopSignals::StopSignals() {
    g_received = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART; // the second one ends the process
    for (std::size_t i = 0; i < kCount; ++i) {
        sigaction(kSignals[i], &action, &g_previous[i]);
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (g_previous[i].sa_handler == SIG_IGN) sigaction(kSignals[i], &g_previous[i], nullptr);
    }
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < kCount; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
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
