#include "app/SeedSweep.h"

#include "app/GameRun.h"
#include "app/StopSignals.h"
#include "engine/core/SeedRange.h"
#include "engine/core/TextEscape.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <ostream>
#include <sstream>
#include <string_view>

namespace app {
namespace {

namespace fs = std::filesystem;

struct SeedOutcome {
    bool played = false;
    int code = kExitDone;
    std::string lines; // on stderr, each naming the seed
};

// The options of one seed's run: what `ballast --headless --seed N` would be given.
Options ForSeed(const Options& sweep, std::uint64_t seed) {
    Options o = sweep;
    o.seeds.reset();
    o.jobs.reset();
    o.seed = seed;
    o.dumpPath = (fs::path(sweep.dumpPath) / fmt::format("seed-{}.json", seed)).string();
    if (!sweep.screenshotPath.empty())
        o.screenshotPath = (fs::path(sweep.screenshotPath) / fmt::format("seed-{}.png", seed)).string();
    return o;
}

// "ballast: WHAT" becomes "ballast: seed N: WHAT".
std::string NameSeed(std::string_view text, std::uint64_t seed) {
    constexpr std::string_view kPrefix = "ballast: ";
    std::string out;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (line.starts_with(kPrefix)) line.remove_prefix(kPrefix.size());
        out += fmt::format("ballast: seed {}: {}\n", seed, line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return out;
}

// The folder of one kind of output, made if missing; empty, or the one line that refuses it.
std::string MakeFolder(const char* option, const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!ec && fs::is_directory(dir, ec)) return {};
    return fmt::format("ballast: {}: cannot make the folder '{}': {}\n", option, engine::QuoteText(dir),
                       ec ? ec.message() : "a file has its name");
}

// Plays a started run to its end on this thread.
int PlayOn(GameRun& run) {
    while (run.Frame()) {
    }
    return run.Finish();
}

} // namespace

int RunSeedSweep(const Options& options, std::ostream& err) {
    const engine::SeedRange range = *options.seeds;
    for (const auto& [option, dir] :
         {std::pair{"--dump-state", options.dumpPath}, std::pair{"--screenshot", options.screenshotPath}}) {
        if (dir.empty()) continue;
        if (const std::string why = MakeFolder(option, dir); !why.empty()) {
            err << why;
            return kExitRefused;
        }
    }
    // One set of handlers for every run: a stop signal ends each run that plays after its
    // current frame (its outputs are written), and no further seed is begun.
    const StopSignals signals;
    RunHooks hooks;
    hooks.ownStopSignals = false;

    // The first seed's run starts alone: the replay, the content and the scene are every
    // seed's, and what refuses them refuses the first run before any other begins.
    std::ostringstream firstOut, firstErr;
    auto first =
        std::make_unique<GameRun>(ForSeed(options, range.first), RunHost::Desktop, firstOut, firstErr, hooks);
    if (const int code = first->Start(); code >= 0) {
        err << NameSeed(firstErr.str(), range.first);
        if (range.count() > 1)
            err << fmt::format("ballast: --seeds: seeds {} to {} not played, as seed {} was refused\n",
                               range.first + 1, range.last, range.first);
        return code;
    }

    const std::vector<SeedOutcome> outcomes =
        engine::ForEachSeed(range, options.jobs.value_or(0), [&](std::uint64_t seed) {
            SeedOutcome outcome;
            if (seed != range.first && StopSignals::Received() != 0) return outcome;
            outcome.played = true;
            std::ostringstream out, lines;
            try {
                if (seed == range.first) {
                    outcome.code = PlayOn(*first);
                    first.reset();
                    lines << firstErr.str();
                } else {
                    GameRun run(ForSeed(options, seed), RunHost::Desktop, out, lines, hooks);
                    outcome.code = run.Play();
                }
            } catch (const std::exception& e) {
                lines << "ballast: " << e.what() << "\n";
                outcome.code = kExitFailed;
            }
            outcome.lines = NameSeed(lines.str(), seed);
            return outcome;
        });

    int worst = kExitDone;
    std::uint64_t unplayed = 0;
    for (const SeedOutcome& o : outcomes) {
        err << o.lines;
        if (o.played)
            worst = std::max(worst, o.code);
        else
            ++unplayed;
    }
    if (unplayed > 0) {
        const int signal = StopSignals::Received();
        err << fmt::format("ballast: {}: {} of {} seeds not played\n", StopSignals::Name(signal), unplayed,
                           range.count());
        worst = std::max(worst, 128 + signal);
    }
    return worst;
}

} // namespace app
