// A stop signal while the run loads ends it at once: there is no frame to finish.
#include "app/StopSignals.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(StopSignalsDeathTest, ASignalWhileLoadingEndsTheProgramAtOnceWith128PlusItsNumber) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& [signal, name] :
         {std::pair{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}}) {
        EXPECT_EXIT(
            {
                for (int s : {SIGTERM, SIGINT, SIGHUP}) // as a test run in the background may not be
                    std::signal(s, SIG_DFL);
                const app::StopSignals stop;
                app::StopSignals::SetLoading(true);
                std::raise(signal);
                std::exit(0); // not reached while loading
            },
            ::testing::ExitedWithCode(128 + signal),
            std::string("ballast: ") + name + ": stopped before the first frame");
    }
    // Once the frames run, a signal only asks the run to stop after its frame.
    const app::StopSignals stop;
    std::raise(SIGTERM);
    EXPECT_EQ(app::StopSignals::Received(), SIGTERM);
}

} // namespace
