#pragma once
// Runs the game: windowed or headless, with an optional replay, dump and screenshot.
#include "app/Options.h"

#include <iosfwd>

namespace app {

// Returns the process exit code: 0 on success, 2 for bad input (arguments,
// content, replay), 1 when the game itself failed.
int Run(const Options& options, std::ostream& out, std::ostream& err);

} // namespace app
