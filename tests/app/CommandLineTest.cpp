/*
 * Gives argument lists to app::ParseCommandLine and checks what comes back: the options or an
 * image job, the exit code and the message. Exit code -1 stands for a command line that was
 * accepted, 0 for help and 2 for a refusal. Refusals are mostly kept in tables of arguments and
 * expected message text, which a loop parses one by one. Tests of accepted lines check the code
 * first, so that a refusal shows its message.
 */
#include "app/Options.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Takes the list by value so that it can put the program name in front, where argv[0] belongs;
// callers pass only what follows it. No null pointer ends the array, so the count alone marks its
// end.
app::ParseResult Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "ballast");
    return app::ParseCommandLine(int(args.size()), args.data());
}
} // namespace

TEST(CommandLine, ReadsTheRunOptions) {
    auto r = Parse({"--headless", "--frames", "120", "--seed", "7", "--scene", "Result", "--screen",
                    "1536x2048", "--dump-state", "-"});
    // Stops the test here on a refusal; the lines below dereference optionals that may then be
    // empty.
    ASSERT_EQ(r.exitCode, -1) << r.message;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(*r.options.frames, 120);
    EXPECT_EQ(*r.options.seed, 7u);
    EXPECT_EQ(r.options.scene, "Result");
    EXPECT_EQ(r.options.screenWidth, 1536);
    EXPECT_EQ(r.options.screenHeight, 2048);
    EXPECT_EQ(r.options.dumpPath, "-");
    EXPECT_FALSE(r.options.logLevel) << "no echo unless asked";
    // Each word gets a parse of its own, so a level left by one cannot satisfy the check for the
    // next.
    for (const auto& [word, level] :
         {std::pair{"info", engine::LogLevel::Info}, std::pair{"warning", engine::LogLevel::Warning},
          std::pair{"error", engine::LogLevel::Error}})
        EXPECT_EQ(Parse({"--log-level", word}).options.logLevel, level) << word;
}

TEST(CommandLine, BadArgumentsGiveOneLineAndExitCode2) {
    struct Case {
        std::vector<const char*> args;
        std::string message; // a part of it
    };
    // Several rows sit just outside a limit: 18446744073709551616 is 2^64, one more than a 64-bit
    // seed can hold, and 8193 is one more than the widest screen. Others check that an option is
    // not swallowed as the value of the one before it, as in "--dump-state --headless".
    const Case cases[] = {
        {{"--frames", "0"}, "--frames: expected a whole number from 1 to 1000000000, got '0'"},
        {{"--frames", "many"}, "--frames: 'many' is not a number"},
        {{"--frames", "abc"}, "--frames: 'abc' is not a number"},
        {{"--frames", "99999999999"}, "from 1 to 1000000000"},
        {{"--seed", "-1"}, "--seed: expected a whole number from 0 to 18446744073709551615, got '-1'"},
        {{"--seed", "18446744073709551616"}, "got '18446744073709551616'"},
        {{"--seed", "1e3"}, "--seed: '1e3' is not a number"},
        {{"--dump-state", "--headless"}, "--dump-state: expected a value, got the option '--headless'"},
        {{"--screenshot", "--frames"}, "got the option '--frames'"},
        {{"--screen", "big"}, "--screen"},
        {{"--log-level", "loud"}, "--log-level: expected info, warning or error, got 'loud'"},
        {{"--screen", "10x10"}, "--screen"},
        {{"--replay", "/no/such/file"}, "/no/such/file"},
        {{"--content", "/no/such/dir"}, "/no/such/dir"},
        {{"--screenshot", "out.jpg"}, ".png"},
        {{"--screenshot", "a\nb.jpg"}, "got 'a\\nb.jpg'"}, // a newline in a value does not split the line
        {{"--unknown"}, "--unknown"},
        {{"--dump-state", ""}, "--dump-state: the name is empty"}, // nothing written, silently, is refused
        {{"--screenshot", ""}, "--screenshot: the name is empty"},
        {{"--scene", ""}, "--scene: the name is empty"},
        {{"--screen", "8193x100"}, "between 16x16 and 8192x8192"},
        {{"--screen", "100x-5"}, "got '100x-5'"},
        {{"--screen", "99999999999999999999x1"}, "got '99999999999999999999x1'"},
    };
    for (const Case& c : cases) {
        auto r = Parse(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[0];
        // rfind with position 0 can match only at the very start, so this checks the prefix and
        // not a mention further on.
        EXPECT_EQ(r.message.rfind("ballast: ", 0), 0u) << r.message;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        // Exactly one newline means one line that is also ended. The row with a newline inside the
        // file name depends on this: printed raw, it would make the count 2.
        EXPECT_EQ(std::count(r.message.begin(), r.message.end(), '\n'), 1) << r.message;
    }
}

// Takes the accepted side of two limits: 18446744073709551615 is 2^64 - 1, the largest seed, and a
// lone dash is a value although it begins like an option.
TEST(CommandLine, TheWidestSeedAndADashForStandardOutputAreTaken) {
    auto r = Parse({"--seed", "18446744073709551615", "--dump-state", "-"});
    ASSERT_EQ(r.exitCode, -1) << r.message;
    EXPECT_EQ(*r.options.seed, 18446744073709551615u);
    EXPECT_EQ(r.options.dumpPath, "-");
}

TEST(CommandLine, HelpNamesEachValueInWordsAPlayerReads) {
    const auto r = Parse({"--help"});
    ASSERT_EQ(r.exitCode, 0);
    // Each of these must appear somewhere in the help text; their order and layout are left free.
    for (const char* shown :
         {"--frames N", "--seed S", "--scene NAME", "(default Title)", "--content DIR", "--replay FILE",
          "--dump-state FILE|-", "--screenshot FILE.png", "--screen WxH", "image"})
        EXPECT_NE(r.message.find(shown), std::string::npos) << shown << "\n" << r.message;
    // The reverse check: these spellings must not appear anywhere, so the words above have to
    // replace them and not stand beside them.
    for (const char* typeName : {"TEXT", "=Title", ":DIR", ":FILE"})
        EXPECT_EQ(r.message.find(typeName), std::string::npos) << typeName << "\n" << r.message;
}

TEST(CommandLine, TheImageToolsAreCommandsOfTheirOwn) {
    // 16384x1 holds both limits of an image side at once, the largest width and the smallest
    // height.
    auto r = Parse({"image", "scale", "bilinear", "16384x1", "in.png", "out.png"});
    ASSERT_EQ(r.exitCode, -1) << r.message;
    // r.image is empty unless an image command was given, so it is tested before the lines that
    // reach through it.
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->tool, app::ImageJob::Tool::Scale);
    EXPECT_TRUE(r.image->bilinear);
    EXPECT_EQ(r.image->width, 16384);
    EXPECT_EQ(r.image->height, 1);
    EXPECT_EQ(r.image->out, "out.png");
    r = Parse({"image", "edges", "in.png", "out.png"});
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->tool, app::ImageJob::Tool::Edges);
    EXPECT_EQ(r.image->in, "in.png");
    // Each size keeps the limits of its meaning: a picture may be narrower than any screen.
    EXPECT_EQ(Parse({"image", "scale", "point", "1x1", "a.png", "b.png"}).exitCode, -1);
    // The same 1x1 that the image tool has just accepted is below the 16x16 minimum of a screen.
    EXPECT_EQ(Parse({"--screen", "1x1"}).exitCode, 2);
    // One more than the largest side. The whole message is compared, including its "ballast image:
    // " prefix and final newline.
    r = Parse({"image", "scale", "point", "16385x1", "a.png", "b.png"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.message, "ballast image: WxH: each side must be 1 to 16384, got '16385x1'\n");
    EXPECT_FALSE(Parse({"--headless"}).image);
    r = Parse({"--headless", "image", "edges", "in.png", "out.png"}); // would be ignored
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.message, "ballast image: --headless is an option of the game, not of the image tools\n");
}

TEST(CommandLine, DoubleDashEndsTheOptionsOfTheImageTools) {
    // Both names begin with '-' and must come through unchanged, in the order input, then output.
    auto r = Parse({"image", "edges", "--", "-x.png", "-o.png"});
    ASSERT_EQ(r.exitCode, -1) << r.message;
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->in, "-x.png");
    EXPECT_EQ(r.image->out, "-o.png");
    // Before it, a name that starts with '-' is still taken for a lost option.
    EXPECT_EQ(Parse({"image", "edges", "-x.png", "o.png"}).exitCode, 2);
}

TEST(CommandLine, AnOutputThatIsAnInputOrAnotherOutputIsRefused) {
    struct Case {
        std::vector<const char*> args;
        std::string message;
    };
    // --replay must name a file that exists: this source file does.
    const char* self = __FILE__;
    // Inserting "/." before the last slash turns dir/F.cpp into dir/./F.cpp: another spelling of
    // the same file. The path needs a slash, since insert throws for the position rfind gives when
    // there is none.
    const std::string dotted = std::string(self).insert(std::string(self).rfind('/'), "/.");
    // The rows hold plain pointers into `dotted` and `self`, so both must outlive the loop. Rows
    // with "./" show that paths are matched by the file they lead to and not by their spelling.
    const Case cases[] = {
        {{"--replay", self, "--dump-state", self},
         "ballast: --dump-state '" + std::string(self) + "' is the file given to --replay"},
        {{"--replay", self, "--dump-state", dotted.c_str()}, "is the file given to --replay"},
        {{"--dump-state", "x.png", "--screenshot", "./x.png"},
         "ballast: --screenshot './x.png' is the file given to --dump-state: each output needs a file of its "
         "own"},
        {{"image", "edges", "a.png", "./a.png"},
         "ballast image: OUT.png './a.png' is the file given to IN.png"},
        {{"image", "scale", "point", "2x2", "--", "-a.png", "-a.png"}, "is the file given to IN.png"},
    };
    for (const Case& c : cases) {
        // Adds the expected text to each failure in this round, which tells rows apart that share
        // their first argument.
        SCOPED_TRACE(c.message);
        const auto r = Parse(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_EQ(std::count(r.message.begin(), r.message.end(), '\n'), 1) << r.message;
    }
    // The counterpart to the table: an input, standard output and a file of its own do not clash,
    // so the check may not refuse every mix of these options.
    EXPECT_EQ(Parse({"--replay", self, "--dump-state", "-", "--screenshot", "x.png"}).exitCode, -1);
}
