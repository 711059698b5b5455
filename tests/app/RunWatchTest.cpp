// Watching a run: a run recorded as it is played and watched from its link ends in the
// same state, byte for byte, at its end or at any frame; a bad link stops before the
// first frame with one line.
#include "app/GameRun.h"
#include "tests/app/BallastRun.h"

#include <sstream>

using namespace runtest;

namespace {

const fs::path kCorpus = fs::path(BALLAST_SOURCE_DIR) / "tests" / "corpus";
// Built from kCorpus, so it must stay below it: constants of one file are set up in the order they
// are written.
const std::string kSingleDraw = (kCorpus / "single-draw").string();

// Plays a corpus replay headless in this process and returns its run's link.
std::string RecordReplay(const std::string& name, int frames, std::string& why) {
    app::Options o;
    o.headless = true;
    o.frames = frames;
    // The replay run that is compared with the watched one below passes --seed 1 to match this
    // value; change both together.
    o.seed = 1;
    o.contentDir = kSingleDraw;
    o.replayPath = (kCorpus / (name + ".replay")).string();
    std::ostringstream out, err;
    app::GameRun run(o, app::RunHost::Desktop, out, err);
    // A failed run gives an empty link and its error text in why, so callers check for an empty
    // link before they use it.
    if (run.Play() != 0) {
        why = err.str();
        return {};
    }
    return run.RunLinkText(why);
}

class RunWatch : public BallastRun {};

TEST_F(RunWatch, AReplayedStageWatchedFromItsLinkEndsInTheRecordedState) {
    // The numbers are the frames each replay is played for. They must match the frame at which the
    // stored dump was taken, since the dumps are compared byte for byte.
    for (const auto& [name, frames] : {std::pair{"stage-lines", 224}, {"result", 380}}) {
        std::string why;
        const std::string link = RecordReplay(name, frames, why);
        ASSERT_FALSE(link.empty()) << name << ": " << why;
        const fs::path dump = dir_ / "dump.json";
        // The link names the content it was played with but does not carry it, so the same content
        // folder has to be given again.
        std::string command = "--headless --content '" + kSingleDraw + "' --watch '";
        command += link;
        command += "' --dump-state '" + dump.string() + "'";
        const RunResult r = Run(command);
        ASSERT_EQ(r.exitCode, 0) << name << ": " << r.stderrText;
        EXPECT_EQ(ReadFile(dump), ReadFile(kCorpus / (name + std::string(".dump.json")))) << name;
    }
}

TEST_F(RunWatch, FramesStopsTheWatchedRunWhereTheReplayWouldStop) {
    std::string why;
    const std::string link = RecordReplay("stage-lines", 224, why);
    ASSERT_FALSE(link.empty()) << why;
    // No seed is given here, as the link brings its own, while the replayed run needs --seed 1.
    // The link is wrapped in an address to try that form from the command line as well.
    const RunResult watched = Run("--headless --content '" + kSingleDraw +
                                  "' --frames 150 --watch 'https://x.test/#run=" + link + "' --dump-state -");
    const RunResult replayed =
        Run("--headless --content '" + kSingleDraw + "' --frames 150 --seed 1 --replay '" +
            (kCorpus / "stage-lines.replay").string() + "' --dump-state -");
    ASSERT_EQ(watched.exitCode, 0) << watched.stderrText;
    EXPECT_EQ(watched.stdoutText, replayed.stdoutText);

    // One frame more than the 224 recorded is refused, not padded out. The link needs no quotes,
    // since its alphabet has no character the shell treats specially.
    const RunResult beyond = Run("--headless --content '" + kSingleDraw + "' --frames 225 --watch " + link);
    EXPECT_EQ(beyond.exitCode, 2);
    EXPECT_EQ(beyond.stderrText, "ballast: --frames: the run has 224 frames, not 225\n");
}

TEST_F(RunWatch, BadLinksAndClashingOptionsStopBeforeTheFirstFrame) {
    std::string why;
    const std::string link = RecordReplay("stage-lines", 224, why);
    ASSERT_FALSE(link.empty()) << why;
    // The second case uses a good link and fails only because --content is left out, so the game
    // starts with other stages than the run was recorded with. The last two do give the right
    // content, which leaves the clashing option as the one thing wrong.
    const struct {
        std::string args;
        std::string says;
    } cases[] = {
        {"--watch " + link.substr(0, link.size() - 5),
         "ballast: --watch: the run link is cut short or was changed"},
        {"--watch " + link, "ballast: --watch: the run was played with other stages and blocks (content "},
        {"--watch 'https://x.test/#seed=2'", "ballast: --watch: the address holds no run"},
        {"--content '" + kSingleDraw + "' --seed 3 --watch " + link,
         "ballast: --seed: a watched run brings its own"},
        {"--content '" + kSingleDraw + "' --replay '" + (kCorpus / "stage-lines.replay").string() +
             "' --watch " + link,
         "ballast: --replay: a watched run brings its own"},
    };
    for (const auto& c : cases) {
        const RunResult r = Run("--headless " + c.args + " --dump-state -");
        EXPECT_EQ(r.exitCode, 2) << c.args;
        // Searching backwards from place 0 can match only at the very start, so the message must
        // begin with this text and nothing may be printed before it.
        EXPECT_EQ(r.stderrText.rfind(c.says, 0), 0u) << r.stderrText;
        EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
        // A dump to the standard output was asked for, so an empty output shows that the run
        // stopped before it had a state to write.
        EXPECT_EQ(r.stdoutText, "");
    }
}

TEST_F(RunWatch, OnlyARunThatReachedAStageHasALink) {
    app::Options o;
    o.headless = true;
    o.frames = 60;
    o.replayPath = (kCorpus / "title.replay").string();
    std::ostringstream out, err;
    app::GameRun run(o, app::RunHost::Desktop, out, err);
    // The run itself must succeed, so that the missing link below is due to the stage never
    // reached and not to a failed run.
    ASSERT_EQ(run.Play(), 0) << err.str();
    std::string why;
    // An empty link is the sign of refusal, and the reason is handed back through why.
    EXPECT_EQ(run.RunLinkText(why), "");
    EXPECT_EQ(why, "no stage has been played yet");
}

} // namespace
