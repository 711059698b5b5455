/*
 * Checks how the content folder is found: candidates are derived from the program's path and the
 * source tree, the first one that holds the stages is taken, and a message lists them all when
 * none does. The lookup runs on real folders below the temporary directory, while the candidate
 * list and the message are checked as plain text.
 */
#include "content/ContentLookup.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using content::ContentCandidates;
using content::FirstContentDir;

TEST(ContentLookup, InstalledFolderBesideTheProgramComesBeforeTheSourceTree) {
    struct Case {
        const char* executable;
        const char* source;
        std::vector<std::string> expected;
    };
    // The installed folder is found from the program's own path: /opt/games/bin/ballast loses its
    // file name and bin, and share/ballast is added. An empty program path or source path adds no
    // candidate, so two empty ones give an empty list.
    const Case cases[] = {
        {"/opt/games/bin/ballast",
         "/src/ballast/content",
         {"/opt/games/share/ballast", "/src/ballast/content"}},
        {"/home/me/.local/bin/ballast", "", {"/home/me/.local/share/ballast"}},
        {"", "/src/ballast/content", {"/src/ballast/content"}},
        {"", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContentCandidates(c.executable, c.source), c.expected) << c.executable;
}

TEST(ContentLookup, TakesTheFirstFolderThatHoldsTheStages) {
    // The process id keeps test runs going on at the same time apart. An earlier process may have
    // had the same id, so leftovers are removed first.
    const fs::path root = fs::temp_directory_path() / ("ballast-lookup-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path installed = root / "share" / "ballast", empty = root / "empty", source = root / "content";
    for (const fs::path& dir : {installed, empty, source})
        fs::create_directories(dir);
    std::ofstream(installed / "stages.json") << "{}";
    std::ofstream(source / "stages.json") << "{}";
    // A folder that merely bears the name stages.json must not count as the file.
    fs::create_directories(root / "folder-named-stages" / "stages.json");

    EXPECT_EQ(FirstContentDir({installed.string(), source.string()}), installed.string());
    EXPECT_EQ(FirstContentDir({empty.string(), source.string()}), source.string());
    EXPECT_EQ(FirstContentDir({(root / "missing").string(), source.string()}), source.string());
    EXPECT_EQ(FirstContentDir({(root / "folder-named-stages").string()}), "");
    EXPECT_EQ(FirstContentDir({empty.string()}), "");
    EXPECT_EQ(FirstContentDir({}), "");
    fs::remove_all(root);
}

TEST(ContentLookup, NothingFoundNamesEveryPlaceLookedIn) {
    const std::string message = content::NoContentMessage({"/opt/share/ballast", "/src/two\nlines/content"});
    // The places appear in the order given, and a line break inside a path is written as a
    // backslash and an n.
    EXPECT_NE(message.find("'/opt/share/ballast', '/src/two\\nlines/content'"), std::string::npos) << message;
    EXPECT_NE(message.find("--content"), std::string::npos) << message;
    EXPECT_NE(content::NoContentMessage({}).find("--content"), std::string::npos);
}

TEST(ContentLookup, TheRunningProgramIsKnown) {
    const std::string exe = content::RunningExecutable();
    // fs::equivalent throws when a path does not exist, so an empty result has to end the test
    // here. It compares the files themselves, so the two paths may be spelled differently.
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(fs::equivalent(exe, "/proc/self/exe"));
}

} // namespace
