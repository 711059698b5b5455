#include "app/Runner.h"

#include "app/GameRun.h"
#include "app/SeedSweep.h"

namespace app {

int Run(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.seeds) return RunSeedSweep(options, err);
    GameRun run(options, RunHost::Desktop, out, err);
    return run.Play();
}

} // namespace app
