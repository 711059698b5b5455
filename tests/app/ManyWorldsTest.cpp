// Several runs in one process: each run is a world of its own, so runs stepped
// in turn on one thread, or at once on threads of their own, end in exactly the
// dumps that the recorded corpus holds for each run alone.
#include "app/GameRun.h"
#include "app/Options.h"
#include "app/StateDump.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path kCorpus = fs::path(BALLAST_SOURCE_DIR) / "tests" / "corpus";

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A corpus replay: its options (from its first line), and the dump recorded alone.
struct Recorded {
    std::string name;
    app::Options options;
    std::string dump;
};

Recorded Load(const std::string& name) {
    const fs::path replay = kCorpus / (name + ".replay");
    std::istringstream first(ReadFile(replay).substr(0, ReadFile(replay).find('\n')));
    std::vector<std::string> words{"ballast", "--headless", "--replay", replay.string()};
    for (std::string w; first >> w;)
        if (w != "#" && w != "ballast:") words.push_back(w);
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "--content") words[i + 1] = (kCorpus / words[i + 1]).string();
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    const app::ParseResult parsed = app::ParseCommandLine(int(argv.size()), argv.data());
    EXPECT_LT(parsed.exitCode, 0) << name << ": " << parsed.message;
    return {name, parsed.options, ReadFile(kCorpus / (name + ".dump.json"))};
}

const std::vector<std::string> kRuns = {"title",  "stage-start", "stage-lines", "stage-overload",
                                        "result", "sketch-cut",  "stage-timeup"};

struct Live {
    explicit Live(const Recorded& r) : run(r.options, app::RunHost::Desktop, out, err) {}
    std::ostringstream out, err;
    app::GameRun run;
};

TEST(ManyWorlds, RunsSteppedInTurnOnOneThreadEachGiveTheirOwnDump) {
    std::vector<Recorded> recorded;
    std::vector<std::unique_ptr<Live>> runs;
    for (const std::string& name : kRuns) {
        recorded.push_back(Load(name));
        runs.push_back(std::make_unique<Live>(recorded.back()));
        ASSERT_LT(runs.back()->run.Start(), 0) << name << ": " << runs.back()->err.str();
    }
    // One frame of each in turn, until every run has played its last.
    for (bool any = true; any;) {
        any = false;
        for (auto& live : runs)
            any |= live->run.Frame();
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(recorded[i].name);
        EXPECT_EQ(runs[i]->run.Finish(), 0) << runs[i]->err.str();
        EXPECT_EQ(app::DumpStateText(runs[i]->run.world()), recorded[i].dump);
    }
}

TEST(ManyWorlds, RunsOnThreadsOfTheirOwnEachGiveTheirOwnDump) {
    std::vector<Recorded> recorded;
    for (const std::string& name : kRuns)
        recorded.push_back(Load(name));
    std::vector<std::string> dumps(recorded.size()), errors(recorded.size());
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < recorded.size(); ++i)
            threads.emplace_back([&, i] {
                Live live(recorded[i]);
                if (live.run.Play() != 0) errors[i] = live.err.str();
                dumps[i] = app::DumpStateText(live.run.world());
            });
    }
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        SCOPED_TRACE(recorded[i].name);
        EXPECT_EQ(errors[i], "");
        EXPECT_EQ(dumps[i], recorded[i].dump);
    }
}

} // namespace
