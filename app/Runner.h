#pragma once
// Runs the game on the desktop: windowed or headless, with an optional replay, dump and screenshot.
#include "app/Options.h"

#include <iosfwd>

namespace app {

// Returns the process exit code (see GameRun.h): 0 on success, 2 for input
// refused before the first frame (arguments, content, replay), 1 when the run
// failed, 128 + N for stop signal N before the first frame.
int Run(const Options& options, std::ostream& out, std::ostream& err);

} // namespace app
