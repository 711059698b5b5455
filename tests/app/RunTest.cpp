// The ballast command run as a player or CI would run it.
#include "tests/app/BallastRun.h"

#include <algorithm>

using namespace runtest;

TEST_F(BallastRun, TitleTapLoadsTheStageAndTheManagerGoesBackToIdle) {
    const fs::path replay = File("tap.replay", "# tap the title once the manager is up\n"
                                               "10 send Title OnClickScreen\n");
    // The dump goes to the standard output, which is then parsed whole, so any other text printed
    // there would break the test. The tap comes at frame 10, which leaves ten frames for the stage
    // to load and settle.
    RunResult r = Run("--headless --frames 20 --replay '" + replay.string() + "' --dump-state -");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const auto dump = nlohmann::json::parse(r.stdoutText);
    EXPECT_EQ(dump["frame"], 20);
    EXPECT_EQ(dump["scene"], "Stage02");
    EXPECT_TRUE(HasLogLine(dump, "NowScene is [Title}"));
    EXPECT_TRUE(HasLogLine(dump, "NowScene is [Stage02}"));
    EXPECT_EQ(dump["params"]["STAGE_NUMBER"], 0);
    const nlohmann::json* mask = FindObject(dump, "Mask");
    // This has to stop the test, since the next line reads through the pointer.
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ((*mask)["active"], false);
    // Reading a missing key from a const json object is undefined, so the key is checked before
    // the lines that index into it.
    ASSERT_TRUE(dump.contains("stage"));
    EXPECT_EQ(dump["stage"]["board"].size(), 10u);
    EXPECT_EQ(dump["stage"]["board"][0].size(), 10u);
    EXPECT_FALSE(dump["stage"]["blocks"].empty());
    EXPECT_EQ(dump["stage"]["blocks"][0]["mode"], "eMODE_STOP");
}

TEST_F(BallastRun, PlayersSeeNoFrameRateWhileDebugShowsIt) {
    RunResult player = Run("--headless --frames 60 --dump-state -");
    ASSERT_EQ(player.exitCode, 0) << player.stderrText;
    const auto plain = nlohmann::json::parse(player.stdoutText);
    EXPECT_FALSE(plain["texts"].contains("FpsText")) << plain["texts"].dump();
    // The object's name alone proves little, so the texts themselves are searched: a frame rate
    // shown under another name would be found too.
    for (auto& [name, text] : plain["texts"].items()) {
        EXPECT_EQ(text.get<std::string>().find("fps"), std::string::npos) << name;
        EXPECT_NE(text.get<std::string>(), "<") << "no debug menu button either";
    }

    RunResult debug = Run("--headless --frames 60 --debug --dump-state -");
    ASSERT_EQ(debug.exitCode, 0) << debug.stderrText;
    // The exact text holds only because a headless run counts its frames at a fixed rate, however
    // fast the machine gets through them.
    EXPECT_EQ(nlohmann::json::parse(debug.stdoutText)["texts"]["FpsText"], "60.00 fps");
}

TEST_F(BallastRun, HeadlessRunsOpenNoAudioDeviceAndMuteIsAccepted) {
    // A machine without sound: headless runs never ask for a device.
    RunResult r = Run("--headless --frames 5 --mute --dump-state -", "SDL_AUDIODRIVER=no-such-audio-driver ");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const auto dump = nlohmann::json::parse(r.stdoutText);
    // With a driver name that does not exist, an attempt to open a device would fail; the log must
    // hold no line that speaks of sound.
    for (auto& line : dump["log"])
        EXPECT_EQ(line["text"].get<std::string>().find("Sound"), std::string::npos);
    EXPECT_TRUE(dump["sounds"].is_array());
}

TEST_F(BallastRun, SameSeedContentAndReplayGiveTheSameDumpByteForByte) {
    const fs::path replay = File("play.replay", "10 send Title OnClickScreen\n"
                                                "30 send StageControl TouchStartPanel\n"
                                                "40 down 0 world 3 12.5\n"
                                                "44 move 0 world 3 8\n"
                                                "48 move 0 world 4 7\n"
                                                "52 up 0\n");
    // Ends in a blank so that each run can add its own dump path. Both runs share this one string,
    // so they cannot drift apart in their options.
    const std::string args =
        "--headless --frames 200 --seed 42 --replay '" + replay.string() + "' --dump-state ";
    RunResult a = Run(args + "'" + (dir_ / "a.json").string() + "'");
    RunResult b = Run(args + "'" + (dir_ / "b.json").string() + "'");
    ASSERT_EQ(a.exitCode, 0) << a.stderrText;
    ASSERT_EQ(b.exitCode, 0) << b.stderrText;
    const std::string da = ReadFile(dir_ / "a.json"), db = ReadFile(dir_ / "b.json");
    // Two empty dumps would also be equal, so the comparison below counts only once this holds.
    EXPECT_FALSE(da.empty());
    EXPECT_EQ(da, db);
    // Only the seed differs from the runs above; the replay and the number of frames stay the
    // same.
    RunResult c = Run("--headless --frames 200 --seed 43 --replay '" + replay.string() + "' --dump-state -");
    EXPECT_NE(c.stdoutText, da) << "another seed should place the blocks elsewhere";
}

TEST_F(BallastRun, BadInputStopsWithOneMessageAndExitCode2) {
    const fs::path badReplay = File("bad.replay", "5 down 0 world 1 2\n6 fly 0\n");
    RunResult r = Run("--headless --replay '" + badReplay.string() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("bad.replay:2:"), std::string::npos) << r.stderrText;

    r = Run("--headless --scene Nowhere");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("Nowhere"), std::string::npos) << r.stderrText;
    // The single quotes hand the program a real newline, while the message must show it as a
    // backslash and an n. Counting exactly one newline below proves that the message stayed on one
    // line.
    r = Run("--headless --scene 'No\nwhere'"); // a newline in the name does not split the message
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("no scene named 'No\\nwhere'"), std::string::npos) << r.stderrText;
    EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;

    const fs::path content = dir_ / "content";
    fs::create_directories(content);
    // A good blocks.json is put beside the broken file, so the refusal can only be about
    // stages.json.
    fs::copy_file(fs::path(BALLAST_SOURCE_DIR) / "content" / "blocks.json", content / "blocks.json");
    std::ofstream(content / "stages.json") << "{ \"stages\": [ }";
    r = Run("--headless --content '" + content.string() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("stages.json"), std::string::npos) << r.stderrText;
    EXPECT_NE(r.stderrText.find("line 1"), std::string::npos) << r.stderrText;
    EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
}

TEST_F(BallastRun, HeadlessScreenshotIsAPngOfTheScreenSize) {
    const fs::path png = dir_ / "title.png";
    RunResult r = Run("--headless --frames 5 --screen 360x640 --screenshot '" + png.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const std::string bytes = ReadFile(png);
    // A PNG starts with 8 signature bytes, then the header chunk's length and type at 4 bytes
    // each, then width at byte 16 and height at byte 20. The reads below therefore need 24 bytes.
    ASSERT_GT(bytes.size(), 24u);
    // Byte 0 of the signature is not a letter, so the name is read from byte 1.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // PNG stores numbers with the highest byte first. Each char goes through uint8_t, since a
    // signed char above 127 would otherwise fill the upper bits with ones. The width 360 is stored
    // as 0, 0, 1, 104, that is 256 + 104.
    auto be32 = [&](std::size_t at) {
        return (unsigned(std::uint8_t(bytes[at])) << 24) | (unsigned(std::uint8_t(bytes[at + 1])) << 16) |
               (unsigned(std::uint8_t(bytes[at + 2])) << 8) | unsigned(std::uint8_t(bytes[at + 3]));
    };
    EXPECT_EQ(be32(16), 360u);
    EXPECT_EQ(be32(20), 640u);
}

// Without a display SDL would fall back to a driver that draws nowhere: the game
// must say so and stop instead of playing on where nobody can see it.
TEST_F(BallastRun, WindowWithoutADisplayStopsWithOneMessage) {
    // SDL_VIDEODRIVER is removed as well, because a test machine may set it to a driver that needs
    // no display. The exit code is 1 here, where bad input gives 2.
    RunResult r = Run("--frames 3", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.stderrText.find("ballast: cannot open a window: no display found"), std::string::npos)
        << r.stderrText;
    EXPECT_NE(r.stderrText.find("--headless"), std::string::npos) << r.stderrText;
    EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
}

TEST_F(BallastRun, UnreadableInputFilesAreRefusedWithOneLine) {
    const fs::path content = dir_ / "content";
    fs::create_directories(content);
    fs::copy_file(fs::path(BALLAST_SOURCE_DIR) / "content" / "stages.json", content / "stages.json");
    fs::create_symlink("/dev/zero", content / "blocks.json"); // would grow without end
    const fs::path fifo = dir_ / "fifo.replay";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0); // would wait for a writer for ever
    // The number still fits a 32-bit int, so it is the limit on frames that refuses it and not a
    // failed conversion.
    const fs::path lateFrame = File("late.replay", "2147483647 up 0\n");
    struct Case {
        std::string args;
        std::string message;
    };
    // The message parts tell two refusals apart. /proc/self/mem counts as a regular file and fails
    // only when it is read, while the device, the pipe and the link to a device must be turned
    // away by their type, before a read that would never end.
    const Case cases[] = {
        {"--replay /proc/self/mem", "ballast: bad replay: the replay file '/proc/self/mem' cannot be read"},
        {"--replay /dev/zero", "is not a regular file"},
        {"--replay '" + fifo.string() + "'", "is not a regular file"},
        {"--content '" + content.string() + "'", "blocks.json: is not a regular file"},
        {"--replay '" + lateFrame.string() + "'", "the frame must be a whole number from 1 to 1000000000"},
    };
    for (const Case& c : cases) {
        RunResult r = Run("--headless " + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << ": " << r.stderrText;
        EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << c.args << ": " << r.stderrText;
        EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
    }
}

TEST_F(BallastRun, ReplayTextThatIsNotUtf8StillGivesTheDump) {
    // The byte 0xFF never occurs in UTF-8, and 0xC0 0xA0 is an overlong form that is not valid
    // either. The json library throws by default when it writes such bytes, so they must be
    // escaped before they reach the dump; the log shows the first as the four characters \xFF.
    const nlohmann::json dump = Play("1 send * \xFF\n2 send Title \xC0\xA0\n", 3);
    ASSERT_TRUE(dump.contains("log"));
    EXPECT_TRUE(HasLogLine(dump, "replay line 1: no active object '*' exposes '\\xFF'"))
        << dump["log"].dump();
    EXPECT_EQ(dump["logDropped"], 0);
}

TEST_F(BallastRun, OutputsThatCannotBeWrittenAreRefusedBeforeTheFirstFrame) {
    fs::create_directories(dir_ / "folder.json");
    // The link has a .png name but leads to a device, so the name alone must not get it accepted.
    fs::create_symlink("/dev/full", dir_ / "full.png");
    const std::string missing = (dir_ / "no" / "such" / "out.json").string();
    // Each pair is an output option and a part of its message. They cover a missing folder, a
    // folder in the file's place, a place where no file can be made, and a device reached directly
    // or through a link.
    const std::pair<std::string, std::string> cases[] = {
        {"--dump-state '" + missing + "'", "ballast: --dump-state: cannot write"},
        {"--dump-state '" + (dir_ / "folder.json").string() + "'", "is a folder"},
        {"--dump-state /proc/x", "cannot write '/proc/x'"},
        {"--dump-state /dev/full", "is not a regular file"},
        {"--screenshot '" + (dir_ / "full.png").string() + "'", "ballast: --screenshot: "},
        {"--screenshot '" + (dir_ / "no" / "shot.png").string() + "'", "does not exist"},
    };
    for (const auto& [args, message] : cases) {
        // Far more frames than the test waits for: only a refusal up front ends it at once.
        RunResult r = Run("--headless --frames 1000000000 " + args);
        EXPECT_EQ(r.exitCode, 2) << args << ": " << r.stderrText;
        EXPECT_NE(r.stderrText.find(message), std::string::npos) << args << ": " << r.stderrText;
        EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
    }
}

TEST_F(BallastRun, AWriteThatFailsAtTheEndLeavesTheOldFileWithOneMessage) {
    const fs::path dump = File("dump.json", "old");
    const fs::path png = File("shot.png", "old");
    // A file size limit of 512 bytes makes the writes fail the way a full disk does.
    const std::string limit = "trap '' XFSZ; ulimit -f 1; ";
    RunResult r = Run("--headless --frames 3 --dump-state '" + dump.string() + "'", limit);
    EXPECT_EQ(r.exitCode, 1) << r.stderrText;
    EXPECT_NE(
        r.stderrText.find("ballast: --dump-state: cannot write '" + dump.string() + "': File too large"),
        std::string::npos)
        << r.stderrText;
    // The old text must survive: a program that emptied the file before writing would leave it
    // blank or cut short here.
    EXPECT_EQ(ReadFile(dump), "old");
    r = Run("--headless --frames 3 --screenshot '" + png.string() + "'", limit);
    EXPECT_EQ(r.exitCode, 1) << r.stderrText;
    EXPECT_NE(r.stderrText.find("ballast: --screenshot: cannot write"), std::string::npos) << r.stderrText;
    EXPECT_EQ(ReadFile(png), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()),
              4) // no temporary file left
        << "dump.json, shot.png, stdout.txt, stderr.txt";
}

TEST_F(BallastRun, StopSignalsEndAHeadlessRunAfterItsFrameWithItsOutputs) {
    // The first pair spells out its type so that the compiler can deduce the list; the other two
    // are converted to it.
    for (const auto& [signal, name] :
         {std::pair{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}}) {
        // Each signal gets its own files, so outputs left by an earlier round cannot pass for
        // those of a later one.
        const fs::path dump = dir_ / (std::string(name) + ".json"), png = dir_ / (std::string(name) + ".png");
        const RunResult r = RunUntilSignal("--headless --frames 1000000000 --dump-state '" + dump.string() +
                                               "' --screenshot '" + png.string() + "'",
                                           signal);
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.stderrText;
        EXPECT_NE(r.stderrText.find(std::string("ballast: ") + name + ": stopped after frame "),
                  std::string::npos)
            << r.stderrText;
        // With exceptions turned off, a half-written dump comes back as a discarded value, and the
        // test fails with the signal's name instead of throwing.
        const nlohmann::json state = nlohmann::json::parse(ReadFile(dump), nullptr, false);
        ASSERT_FALSE(state.is_discarded()) << name;
        // Shows that the signal met a run already under way, not one still starting up.
        EXPECT_GT(state["frame"].get<int>(), 1) << name;
        EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG") << name;
    }
}

TEST_F(BallastRun, WindowWithOnlyAWaylandDisplayNamesIt) {
    // env removes the two variables and then sets a Wayland name that no server should answer to,
    // so the message has a name to report.
    RunResult r = Run("--frames 3", "env -u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY=ballast-nowhere ");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.stderrText.find("WAYLAND_DISPLAY is 'ballast-nowhere'"), std::string::npos) << r.stderrText;
}

TEST_F(BallastRun, HelpAndVersionThatCannotBeWrittenFail) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const fs::path err = File("err.txt", "");
        // The command is put together here because the standard output itself must go to
        // /dev/full, where each write fails for lack of space. A buffered stream may report that
        // only when it is flushed, so the program has to check after the flush, before it exits.
        const std::string cmd =
            std::string("'") + BALLAST_BINARY + "' " + option + " >/dev/full 2>'" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        // A program ended by a signal has no exit code, so this is checked before WEXITSTATUS is
        // used.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(ReadFile(err), "ballast: cannot write to the standard output: No space left on device\n");
    }
}

// The display's name comes from outside: it is quoted and cut like any argument.
TEST_F(BallastRun, ADisplayNameInAMessageIsQuotedAndCut) {
    // The shell builds the name: printf gives a, newline, b, escape, [, 2 and J, which is 7 bytes,
    // and 100000 x follow. That makes the 100007 bytes the message must report.
    RunResult r =
        Run("--frames 3", "env -u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY=\"$(printf 'a\\nb\\033[2J'; "
                          "head -c 100000 /dev/zero | tr '\\0' x)\" ");
    EXPECT_EQ(r.exitCode, 1);
    const std::size_t at = r.stderrText.find("WAYLAND_DISPLAY is 'a\\nb\\x1B[2Jxxx");
    ASSERT_NE(at, std::string::npos) << r.stderrText.substr(0, 500);
    // Cuts out the one line that holds the name. If an earlier line exists, start is the newline
    // that ends it, so the cut text begins with that newline and "ballast: " is expected at 1; on
    // the first line it is at 0.
    const std::size_t start =
        r.stderrText.rfind('\n', at) == std::string::npos ? 0 : r.stderrText.rfind('\n', at);
    const std::string line = r.stderrText.substr(start, r.stderrText.find('\n', at) - start);
    EXPECT_EQ(line.find("ballast: "), start == 0 ? 0u : 1u) << line; // ours, on one line
    EXPECT_LT(line.size(), 500u) << "cut, not 100 KB";
    EXPECT_NE(line.find("(100007 bytes in all)"), std::string::npos) << line;
}
