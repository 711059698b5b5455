// `ballast --headless --seeds A-B`: every seed in a run of its own, several at
// once, each writing the very files a separate `--seed N` run writes; what the
// command line refuses; and failures of single seeds, named and in seed order.
#include "app/Options.h"
#include "tests/app/BallastRun.h"

#include <algorithm>
#include <fmt/format.h>
#include <vector>

using runtest::BallastRun;
using runtest::ReadFile;
using runtest::RunResult;

namespace {

namespace fs = std::filesystem;
const fs::path kCorpus = fs::path(BALLAST_SOURCE_DIR) / "tests" / "corpus";

// Both sides of the comparison live under dir_, which comes from BallastRun. A test that calls the
// helper more than once has to remove dir_/sweep in between, because the helper counts the files
// it finds there.
class SeedSweep : public BallastRun {
  protected:
    // Plays seeds first..last with --seeds and each one alone with `options`; the
    // dumps (and screenshots) must be the same bytes.
    void ExpectSeparateRunsFiles(const std::string& options, int first, int last, int jobs, bool screenshot) {
        // The two folders keep equal names apart: seed-5.json exists once in sweep/dumps and once
        // in alone. Just alone is made here, since a single run is given a file path inside it,
        // while the --seeds run makes its own folders.
        const fs::path sweep = dir_ / "sweep", alone = dir_ / "alone";
        fs::create_directories(alone);
        // With --seeds the screenshot option names a folder, with --seed a file; an empty string
        // leaves the option out of the command.
        const std::string shots = screenshot ? " --screenshot '" + (sweep / "shots").string() + "'" : "";
        const RunResult r = Run(fmt::format("--headless --seeds {}-{} --jobs {} {} --dump-state '{}'{}",
                                            first, last, jobs, options, (sweep / "dumps").string(), shots));
        // A failed ASSERT returns from this helper only, so the calling test still goes on to its
        // next sweep.
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        EXPECT_EQ(r.stderrText, "");
        for (int seed = first; seed <= last; ++seed) {
            const std::string name = "seed-" + std::to_string(seed);
            const RunResult one = Run(
                fmt::format("--headless --seed {} {} --dump-state '{}'{}", seed, options,
                            (alone / (name + ".json")).string(),
                            screenshot ? " --screenshot '" + (alone / (name + ".png")).string() + "'" : ""));
            ASSERT_EQ(one.exitCode, 0) << one.stderrText;
            const std::string dump = ReadFile(alone / (name + ".json"));
            // Two empty dumps would compare equal, so the size is checked before the bytes are.
            ASSERT_GT(dump.size(), 100u);
            // Comparing inside EXPECT_TRUE keeps a failure down to the seed and its options;
            // EXPECT_EQ would print both dumps in full.
            EXPECT_TRUE(ReadFile(sweep / "dumps" / (name + ".json")) == dump) << name << " " << options;
            if (screenshot) {
                EXPECT_TRUE(ReadFile(sweep / "shots" / (name + ".png")) == ReadFile(alone / (name + ".png")))
                    << name << " " << options;
            }
        }
        // Nothing else is left in the folders: no temporary files, no other seeds.
        EXPECT_EQ(std::distance(fs::directory_iterator(sweep / "dumps"), {}), last - first + 1);
    }
};

// One row of the comparison. The options go unchanged to the sweep and to each single run, so they
// must not hold --seeds, --seed, --jobs, --dump-state or --screenshot, which the helper adds
// itself. Both first and last are played.
struct Sweep {
    const char* what;
    std::string options;
    int first, last;
    bool screenshot;
};

// The ranges are short because each seed is played twice, once in the sweep and once alone: 3 + 3
// + 2 seeds make 16 plays for each test that goes through the list. No seed is in two rows, so the
// files left in alone by one row are not mixed up with those of the next.
std::vector<Sweep> Sweeps() {
    return {
        {"a stage of blocks, idle", "--scene Stage02 --frames 90", 1, 3, false},
        {"a recorded replay, with its screenshot",
         "--frames 224 --replay '" + (kCorpus / "stage-lines.replay").string() + "' --content '" +
             (kCorpus / "single-draw").string() + "'",
         5, 7, true},
        {"the title at another screen size, with its screenshot", "--frames 30 --screen 360x640", 41, 42,
         true},
    };
}

} // namespace

// With one job the seeds follow each other, so a difference here points at state carried from one
// seed to the next rather than at runs disturbing each other.
TEST_F(SeedSweep, OneRunAtATimeWritesTheFilesOfSeparateRuns) {
    for (const Sweep& s : Sweeps()) {
        SCOPED_TRACE(s.what);
        ExpectSeparateRunsFiles(s.options, s.first, s.last, 1, s.screenshot);
        // Without this the dumps of seeds 1 to 3 would still be there for the second row, and its
        // count would find 6 files instead of 3.
        fs::remove_all(dir_ / "sweep");
    }
}

// Three jobs play all the seeds of the first two rows at once; the last row has two seeds, so
// there it also covers more jobs than seeds.
TEST_F(SeedSweep, RunsAtOnceWriteTheFilesOfSeparateRuns) {
    for (const Sweep& s : Sweeps()) {
        SCOPED_TRACE(s.what);
        ExpectSeparateRunsFiles(s.options, s.first, s.last, 3, s.screenshot);
        fs::remove_all(dir_ / "sweep");
    }
}

TEST_F(SeedSweep, EachFailingSeedIsOneLineInSeedOrderAndTheExitCodeIsTheWorst) {
    // Seeds 2 and 4 find a folder where their dump goes: refused before their first frame.
    const fs::path dumps = dir_ / "dumps";
    // A folder under the dump's own name makes just that seed fail, while the rest of the sweep
    // has nothing in its way.
    fs::create_directories(dumps / "seed-2.json");
    fs::create_directories(dumps / "seed-4.json");
    const RunResult r =
        Run("--headless --seeds 1-5 --jobs 3 --frames 20 --dump-state '" + dumps.string() + "'");
    // Seeds 1, 3 and 5 succeed, yet the sweep as a whole reports the 2 of the refused ones.
    EXPECT_EQ(r.exitCode, 2);
    const std::string line2 = "ballast: seed 2: --dump-state: ", line4 = "ballast: seed 4: --dump-state: ";
    // rfind with position 0 can match at the very start only, so this asks whether the text begins
    // with line2.
    ASSERT_EQ(r.stderrText.rfind(line2, 0), 0u) << r.stderrText;
    // The second line starts after the first newline. If there were none, npos + 1 wraps to 0 and
    // the comparison below fails on the first line instead of reading past the end.
    const std::size_t second = r.stderrText.find('\n') + 1;
    EXPECT_EQ(r.stderrText.compare(second, line4.size(), line4), 0) << r.stderrText;
    // Two newlines in all: one line for each failure and nothing about the seeds that were played.
    EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 2) << r.stderrText;
    for (const char* played : {"seed-1.json", "seed-3.json", "seed-5.json"})
        EXPECT_TRUE(fs::is_regular_file(dumps / played)) << played;
}

// A replay that cannot be read would fail the same way for each of the 198 seeds, so the sweep has
// to give up after the first and say so in one further line.
TEST_F(SeedSweep, InputTheFirstSeedRefusesStopsTheSweepBeforeAnyOtherSeed) {
    const fs::path replay = File("bad.replay", "10 jump 1\n");
    const fs::path dumps = dir_ / "dumps";
    const RunResult r = Run("--headless --seeds 3-200 --replay '" + replay.string() + "' --dump-state '" +
                            dumps.string() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.stderrText.rfind("ballast: seed 3: bad replay: ", 0), 0u) << r.stderrText;
    // The newlines at both ends of the pattern make it match a whole line that is not the first.
    EXPECT_NE(r.stderrText.find("\nballast: --seeds: seeds 4 to 200 not played, as seed 3 was refused\n"),
              std::string::npos)
        << r.stderrText;
    EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 2) << r.stderrText;
    // is_empty throws for a path that does not exist, so this also needs the folder to have been
    // made before seed 3 was refused.
    EXPECT_TRUE(fs::is_empty(dumps));
}

// The dump folder is two levels deep, so its missing parent has to be made as well. The range
// starts at 0, which is a valid seed.
TEST_F(SeedSweep, TheFoldersAreMadeWhenMissing) {
    const fs::path dumps = dir_ / "a" / "b", shots = dir_ / "c";
    const RunResult r = Run("--headless --seeds 0-1 --jobs 1 --dump-state '" + dumps.string() +
                            "' --screenshot '" + shots.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    for (const fs::path& made :
         {dumps / "seed-0.json", dumps / "seed-1.json", shots / "seed-0.png", shots / "seed-1.png"})
        EXPECT_TRUE(fs::is_regular_file(made)) << made;
}

TEST_F(SeedSweep, AStopSignalEndsThePlayingRunsWithTheirFilesAndBeginsNoFurtherSeed) {
    const fs::path dumps = dir_ / "dumps";
    // A billion frames keep the first three seeds playing until the signal comes, so with three
    // jobs exactly seeds 1, 2 and 3 have begun: 100000 - 3 = 99997 are left for the summary line.
    const RunResult r = RunUntilSignal(
        "--headless --seeds 1-100000 --jobs 3 --frames 1000000000 --dump-state '" + dumps.string() + "'",
        SIGTERM);
    EXPECT_EQ(r.exitCode, 128 + SIGTERM) << r.stderrText;
    // The three runs may stop in any order, but their lines are read here strictly in seed order,
    // then the summary, then the end of the text.
    std::istringstream lines(r.stderrText);
    std::string line;
    for (const char* seed : {"1", "2", "3"}) {
        ASSERT_TRUE(std::getline(lines, line)) << r.stderrText;
        EXPECT_EQ(line.rfind(std::string("ballast: seed ") + seed + ": SIGTERM: stopped after frame ", 0), 0u)
            << line;
        EXPECT_TRUE(fs::is_regular_file(dumps / (std::string("seed-") + seed + ".json"))) << seed;
    }
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "ballast: SIGTERM: 99997 of 100000 seeds not played");
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

TEST(SeedSweepCommandLine, RefusalsAreOneLineWithExitCode2) {
    // The parser tells files from folders by looking at the disk, so the two cases with f need a
    // real file. The process id keeps test programs running side by side off each other's file.
    const fs::path file = fs::temp_directory_path() / ("ballast-sweep-file-" + std::to_string(getpid()));
    std::ofstream(file) << "x";
    const std::string f = file.string();
    struct Case {
        std::vector<std::string> args;
        std::string message; // a part of it
    };
    // The limits are tried one step outside: 1-100001 is one seed too many, and --jobs gets 0 and
    // 1025 around the range 1 to 1024. The twenty-digit end of a range does not fit in 64 bits and
    // must be refused, not wrapped.
    const Case cases[] = {
        {{"--headless", "--seeds", "5-3", "--dump-state", "d"},
         "--seeds: the range ends before it starts: '5-3'"},
        {{"--headless", "--seeds", "1-x", "--dump-state", "d"}, "--seeds: expected a range of seeds A-B"},
        {{"--headless", "--seeds", "1-99999999999999999999", "--dump-state", "d"},
         "got '1-99999999999999999999'"},
        {{"--headless", "--seeds", "1-100001", "--dump-state", "d"},
         "--seeds: at most 100000 seeds at a time"},
        {{"--headless", "--seeds", "1-3", "--jobs", "0", "--dump-state", "d"},
         "--jobs: expected a whole number from 1 to 1024, got '0'"},
        {{"--headless", "--seeds", "1-3", "--jobs", "1025", "--dump-state", "d"},
         "--jobs: expected a whole number"},
        {{"--headless", "--seeds", "1-3", "--jobs", "two", "--dump-state", "d"},
         "--jobs: 'two' is not a number"},
        {{"--seeds", "1-3", "--dump-state", "d"}, "--seeds: only headless runs play a range of seeds"},
        {{"--headless", "--seeds", "1-3", "--seed", "2", "--dump-state", "d"},
         "--seeds and --seed: give one of them"},
        {{"--headless", "--seeds", "1-3", "--dump-state", "-"},
         "--dump-state: with --seeds it names a folder, not -"},
        {{"--headless", "--seeds", "1-3"}, "--seeds: --dump-state DIR names the folder"},
        {{"--headless", "--seeds", "1-3", "--dump-state", f},
         "--dump-state: '" + f + "' is a file, not a folder"},
        {{"--headless", "--seeds", "1-3", "--dump-state", "d", "--screenshot", f},
         "--screenshot: '" + f + "' is a file, not a folder"},
        {{"--headless", "--seeds", "1-3", "--dump-state", "d", "--screenshot", "shot.png"},
         "--screenshot: with --seeds it names a folder, for seed-N.png, got 'shot.png'"},
        {{"--headless", "--jobs", "2", "--dump-state", "d"}, "--jobs: only with --seeds"},
        {{"--seeds", "1-2", "image", "edges", "a.png", "b.png"}, "--seeds is an option of the game"},
    };
    for (const Case& c : cases) {
        // The pointers borrow from the strings in c.args, which outlive the call. The first entry
        // stands for the program's name, as in main.
        std::vector<const char*> argv{"ballast"};
        for (const std::string& a : c.args)
            argv.push_back(a.c_str());
        const app::ParseResult r = app::ParseCommandLine(int(argv.size()), argv.data());
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_EQ(r.message.rfind("ballast", 0), 0u) << r.message;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_EQ(std::count(r.message.begin(), r.message.end(), '\n'), 1) << r.message;
    }
    fs::remove(file);
}

TEST(SeedSweepCommandLine, TakesARangeWithItsJobsAndShowsThemInTheHelp) {
    const char* argv[] = {"ballast", "--headless", "--seeds", "1-200", "--jobs", "6", "--dump-state", "out"};
    const app::ParseResult r = app::ParseCommandLine(8, argv);
    // Here -1 means that the command line was accepted and the program should go on; a refusal
    // gives 2. The ASSERTs guard the reads through seeds that follow.
    ASSERT_EQ(r.exitCode, -1) << r.message;
    ASSERT_TRUE(r.options.seeds);
    EXPECT_EQ(r.options.seeds->first, 1u);
    EXPECT_EQ(r.options.seeds->last, 200u);
    EXPECT_EQ(r.options.jobs, 6u);
    const char* help[] = {"ballast", "--help"};
    const std::string text = app::ParseCommandLine(2, help).message;
    for (const char* shown : {"--seeds A-B", "--jobs N", "seed-N.json", "seed-N.png"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}
