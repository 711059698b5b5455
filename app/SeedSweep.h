#pragma once
// `ballast --headless --seeds A-B [--jobs N] --dump-state DIR [--screenshot DIR]`:
// every seed of the range played in its own run, several runs at once, each
// writing DIR/seed-N.json (and DIR/seed-N.png) byte for byte as
// `ballast --headless --seed N` writes its files with the same options.
#include "app/Options.h"

#include <iosfwd>

namespace app {

// The runs' lines go to `err` in seed order once every run is done, each naming
// its seed. Returns the worst exit code of the runs (see GameRun.h).
int RunSeedSweep(const Options& options, std::ostream& err);

} // namespace app
