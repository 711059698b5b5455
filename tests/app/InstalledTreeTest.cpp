// The program run from an installed tree (PREFIX/bin/ballast beside
// PREFIX/share/ballast) rather than from its build folder.
#include "tests/app/BallastRun.h"

using namespace runtest;

namespace {

// Builds a small installed tree in the test's folder. It holds the program and blocks.json but no
// stages.json, which each test adds in the state it needs.
class InstalledTree : public BallastRun {
  protected:
    void SetUp() override {
        // Has to run first: it sets and empties dir_, from which program() and installedContent()
        // are derived.
        BallastRun::SetUp();
        fs::create_directories(dir_ / "prefix" / "bin");
        fs::create_directories(installedContent());
        // A link, not a symbolic one: the program must see itself in the tree.
        std::error_code ec;
        // A hard link cannot cross file systems, and the temporary folder may be on another one
        // than the build, so a failure falls back to a copy.
        fs::create_hard_link(BALLAST_BINARY, program(), ec);
        if (ec) fs::copy_file(BALLAST_BINARY, program());
        fs::copy_file(fs::path(BALLAST_SOURCE_DIR) / "content" / "blocks.json",
                      installedContent() / "blocks.json");
    }
    fs::path program() const { return dir_ / "prefix" / "bin" / "ballast"; }
    fs::path installedContent() const { return dir_ / "prefix" / "share" / "ballast"; }

    // Starts from the root folder, so that content cannot be found by way of the current
    // directory.
    RunResult RunInstalled(const std::string& args) {
        const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        const std::string cmd = "cd / && '" + program().string() + "' " + args + " >'" + out.string() +
                                "' 2>'" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
    }
};

TEST_F(InstalledTree, ReadsTheContentInstalledBesideItBeforeTheSourceTree) {
    // A broken stage file beside the program shows which folder was read.
    File("prefix/share/ballast/stages.json", "{ not json");
    RunResult r = RunInstalled("--headless --frames 5");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find((installedContent() / "stages.json").string()), std::string::npos)
        << r.stderrText;

    // Replaces the broken file, which is still there; without overwrite_existing the copy would
    // throw.
    fs::copy_file(fs::path(BALLAST_SOURCE_DIR) / "content" / "stages.json",
                  installedContent() / "stages.json", fs::copy_options::overwrite_existing);
    r = RunInstalled("--headless --frames 5 --dump-state -");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(nlohmann::json::parse(r.stdoutText)["frame"], 5);
}

// The broken installed file would end the run with code 2, as in the test above, so code 0 shows
// that the named folder was read instead.
TEST_F(InstalledTree, ContentOptionComesFirst) {
    File("prefix/share/ballast/stages.json", "{ not json");
    RunResult r = RunInstalled("--headless --frames 5 --content '" +
                               (fs::path(BALLAST_SOURCE_DIR) / "content").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
}

} // namespace
