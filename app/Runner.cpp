#include "app/Runner.h"

#include "app/GameRun.h"

namespace app {

int Run(const Options& options, std::ostream& out, std::ostream& err) {
    GameRun run(options, RunHost::Desktop, out, err);
    return run.Play();
}

} // namespace app
