// The runs the browser test recorded on the page (tests/corpus/runs/: NAME.link and the
// page's own dump at its end, NAME.dump.json), watched here by the desktop's headless
// runner: the same state, byte for byte, as the page reached. The browser test records
// them again with BALLAST_UPDATE_CORPUS=1.
#include "tests/app/BallastRun.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace runtest;

namespace {

const fs::path kRuns = fs::path(BALLAST_SOURCE_DIR) / "tests" / "corpus" / "runs";

} // namespace

class PageRun : public BallastRun, public ::testing::WithParamInterface<std::string> {};

TEST_P(PageRun, WatchedOnTheDesktopEndsInThePagesState) {
    std::string link = ReadFile(kRuns / (GetParam() + ".link"));
    link.erase(link.find_last_not_of('\n') + 1);
    ASSERT_EQ(link.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos)
        << "a link is one word of the link alphabet";
    const fs::path link_file = File("link.txt", link), dump = dir_ / "dump.json";
    const RunResult r = Run("--headless --watch \"$(cat '" + link_file.string() + "')\" --dump-state '" +
                            dump.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(ReadFile(dump), ReadFile(kRuns / (GetParam() + ".dump.json")))
        << GetParam() << ": the desktop's state differs from the page's";
}

INSTANTIATE_TEST_SUITE_P(Recorded, PageRun, ::testing::ValuesIn(StemsIn(kRuns, ".link")),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum((unsigned char)c); }, '_');
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PageRun);
