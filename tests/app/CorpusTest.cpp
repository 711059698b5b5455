// The recorded corpus: every replay of tests/corpus/ played headless must give
// the same state dump and the same screenshot, byte for byte, as when it was
// recorded. BALLAST_UPDATE_CORPUS=1 records them again (after a wanted change).
//
// A replay's first line names its run: "# ballast: --frames N [--seed S] [--scene NAME]".
#include "tests/app/BallastRun.h"

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace runtest;

namespace {

const fs::path kCorpus = fs::path(BALLAST_SOURCE_DIR) / "tests" / "corpus";

// The options of the replay's first line. Only plain words pass, so that a
// corpus file can never put anything else on the command line.
bool RunOptions(const std::string& replayText, std::string& options, std::string& why) {
    const std::string prefix = "# ballast: ";
    const std::string first = replayText.substr(0, replayText.find('\n'));
    if (first.rfind(prefix, 0) != 0) {
        why = "the first line is not '" + prefix + "OPTIONS'";
        return false;
    }
    options = first.substr(prefix.size());
    static const std::regex plain("^( ?[A-Za-z0-9._-]+)+$");
    if (!std::regex_match(options, plain)) {
        why = "the options hold more than plain words: " + options;
        return false;
    }
    return true;
}

// "--content NAME" names a content folder kept beside the replays, such as one
// whose stages keep the single spawn draw that the recorded drags aim at.
std::string WithCorpusContent(const std::string& options) {
    std::istringstream words(options);
    std::string out, word;
    bool contentNext = false;
    while (words >> word) {
        if (contentNext) word = "'" + (kCorpus / word).string() + "'";
        contentNext = word == "--content";
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

bool Updating() {
    const char* v = std::getenv("BALLAST_UPDATE_CORPUS");
    return v && std::string(v) == "1";
}

} // namespace

class Corpus : public BallastRun, public ::testing::WithParamInterface<std::string> {};

TEST_P(Corpus, ReplayGivesTheRecordedDumpAndScreenshot) {
    const fs::path replay = kCorpus / (GetParam() + ".replay");
    const fs::path expectedDump = kCorpus / (GetParam() + ".dump.json");
    const fs::path expectedShot = kCorpus / (GetParam() + ".png");
    std::string options, why;
    ASSERT_TRUE(RunOptions(ReadFile(replay), options, why)) << replay << ": " << why;

    const fs::path dump = dir_ / "dump.json", shot = dir_ / "shot.png";
    const RunResult r = Run("--headless " + WithCorpusContent(options) + " --replay '" + replay.string() +
                            "' --dump-state '" + dump.string() + "' --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;

    if (Updating()) {
        fs::copy_file(dump, expectedDump, fs::copy_options::overwrite_existing);
        fs::copy_file(shot, expectedShot, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "recorded " << GetParam();
    }
    ASSERT_TRUE(fs::exists(expectedDump) && fs::exists(expectedShot))
        << GetParam() << " has no recording: run with BALLAST_UPDATE_CORPUS=1";
    // Compared as text first, so that a failure shows where the dumps part.
    EXPECT_EQ(ReadFile(dump), ReadFile(expectedDump)) << GetParam() << ": the state dump changed";
    EXPECT_TRUE(ReadFile(shot) == ReadFile(expectedShot)) << GetParam() << ": the screenshot changed";
}

INSTANTIATE_TEST_SUITE_P(Recorded, Corpus, ::testing::ValuesIn(StemsIn(kCorpus, ".replay")),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum((unsigned char)c); }, '_');
                             return name;
                         });
