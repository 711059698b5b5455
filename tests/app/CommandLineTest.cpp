#include "app/Options.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
app::ParseResult Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "ballast");
    return app::ParseCommandLine(int(args.size()), args.data());
}
} // namespace

TEST(CommandLine, ReadsTheRunOptions) {
    auto r = Parse({"--headless", "--frames", "120", "--seed", "7", "--scene", "Result", "--screen", "1536x2048",
                    "--dump-state", "-"});
    ASSERT_EQ(r.exitCode, -1) << r.message;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(*r.options.frames, 120);
    EXPECT_EQ(*r.options.seed, 7u);
    EXPECT_EQ(r.options.scene, "Result");
    EXPECT_EQ(r.options.screenWidth, 1536);
    EXPECT_EQ(r.options.screenHeight, 2048);
    EXPECT_EQ(r.options.dumpPath, "-");
}

TEST(CommandLine, BadArgumentsGiveOneMessageAndExitCode2) {
    const std::vector<std::vector<const char*>> cases = {
        {"--frames", "0"},          {"--frames", "many"},          {"--screen", "big"},
        {"--screen", "10x10"},      {"--replay", "/no/such/file"}, {"--content", "/no/such/dir"},
        {"--screenshot", "out.jpg"}, {"--unknown"},
    };
    for (auto& c : cases) {
        auto r = Parse(c);
        EXPECT_EQ(r.exitCode, 2) << c[0];
        EXPECT_NE(r.message.find("ballast:"), std::string::npos) << r.message;
    }
}
