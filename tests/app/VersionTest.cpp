/*
 * Checks that --version makes the command line parser answer with exit code 0 and the version
 * line.
 */
#include "app/Version.h"
#include "app/Options.h"

#include <gtest/gtest.h>
#include <regex>

TEST(Version, VersionFlagPrintsTheVersionAndTheCommitOfACheckout) {
    const char* argv[] = {"ballast", "--version"};
    const app::ParseResult r = app::ParseCommandLine(2, argv);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.message, app::VersionText() + "\n");
    // The commit part is optional, so a build outside a checkout passes too.
    EXPECT_TRUE(
        std::regex_match(app::VersionText(), std::regex(R"(ballast \d+\.\d+\.\d+( \(git [0-9a-f]{7,}\))?)")))
        << app::VersionText();
}
