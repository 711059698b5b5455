// `ballast image` quotes the file names it reports, whatever they hold.
#include "tests/app/BallastRun.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using ImageNames = runtest::BallastRun;

TEST_F(ImageNames, ImageMessagesQuoteFileNamesOnOneLine) {
    // The name holds a newline and an escape byte; single quotes carry both through the shell
    // unchanged. No such file exists in the fresh folder, so the command has to report the name.
    const std::string name = (dir_ / "a\nb\x1B[2J.png").string();
    const runtest::RunResult r = Run("image edges '" + name + "' '" + (dir_ / "out.png").string() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.stderrText.starts_with("ballast image: ")) << r.stderrText;
    // The doubled backslashes look for the visible escapes, not the raw bytes.
    EXPECT_NE(r.stderrText.find("a\\nb\\x1B[2J.png"), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.stderrText.find('\x1B'), std::string::npos) << r.stderrText;
    EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
}

} // namespace
