#include "app/Runner.h"

#include "app/GameRun.h"
#include "app/RunIdentity.h"
#include "app/RunLink.h"
#include "app/SeedSweep.h"
#include "content/Content.h"
#include "engine/core/TextEscape.h"

#include <memory>
#include <ostream>

namespace app {
namespace {

// --watch LINK: the record, or the one line that says why there is none (exit code 2).
int ReadWatchLink(const Options& options, RunHooks& hooks, std::ostream& err) {
    std::string why;
    const std::string dir = options.contentDir.empty() ? content::ContentDir() : options.contentDir;
    std::optional<RunIdentity> here = dir.empty() ? std::nullopt : IdentityHere(dir, why);
    if (!here) {
        err << "ballast: bad content: "
            << engine::QuoteText(dir.empty() ? "no content folder was found" : why) << "\n";
        return 2;
    }
    RunLinkResult link = DecodeRunLink(options.watchLink, *here);
    if (!link.record) {
        err << "ballast: --watch: " << engine::QuoteText(link.error) << "\n";
        return 2;
    }
    hooks.watch = std::make_shared<const RunRecord>(std::move(*link.record));
    return -1;
}

} // namespace

int Run(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.seeds) return RunSeedSweep(options, err);
    RunHooks hooks;
    if (!options.watchLink.empty())
        if (const int code = ReadWatchLink(options, hooks, err); code >= 0) return code;
    GameRun run(options, RunHost::Desktop, out, err, hooks);
    if (!hooks.watch || options.headless) return run.Play();
    // A run watched in a window stays on its last frame until the window is closed.
    if (const int code = run.Start(); code >= 0) return code;
    while (run.Frame()) {
    }
    while (run.HoldLastFrame()) {
    }
    return run.Finish();
}

} // namespace app
