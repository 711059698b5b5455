// Reading inputs and writing outputs: only regular files within their limit
// are read, and outputs are whole or not there.
#include "engine/core/AtomicFile.h"
#include "engine/core/RegularFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own under the system's temporary directory. The process id and
// the test name are both part of the folder's name, so test processes running side by side do not
// count or delete each other's files.
class FileIo : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ballast_fileio_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run never reaches TearDown, and process ids come round again, so a folder of
        // this name may already exist. The exact counts from Entries hold only if the test starts
        // with an empty one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The unnamed stream is destroyed at the end of its statement, so the text is flushed and the
    // file closed before the path is returned. An existing file is truncated first.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    // A missing file reads as an empty string, just like an empty one, so tests that care about
    // absence ask fs::exists instead.
    std::string Read(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Counts direct entries only and does not follow them: a folder with contents is one entry,
    // and so is a link that leads nowhere. Comparing this number is how the tests notice a
    // temporary file left behind.
    std::size_t Entries() {
        return std::size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    fs::path dir_;
};

TEST_F(FileIo, OnlyRegularFilesWithinTheLimitAreRead) {
    const std::string good = Write("good.txt", "12345");
    const std::string big = Write("big.txt", std::string(100, 'x'));
    mkfifo((dir_ / "fifo").c_str(), 0600); // opening it for reading would wait for a writer
    fs::create_symlink("/dev/zero", dir_ / "zero.json");
    struct Case {
        std::string path;
        std::string reason; // empty: read
    };
    // The limit passed below is 64 bytes, so the 5 bytes of good.txt fit and the 100 of big.txt do
    // not. The last row gets past the file type check and fails later: reading /proc/self/mem from
    // offset 0 asks for an unmapped address, which Linux answers with an input/output error.
    const Case cases[] = {
        {good, ""},
        {big, "is larger than 64 bytes"},
        {(dir_ / "fifo").string(), "is not a regular file"},
        {(dir_ / "zero.json").string(), "is not a regular file"}, // a link to a device is the device
        {"/dev/zero", "is not a regular file"},
        {dir_.string(), "is a folder"},
        {(dir_ / "missing").string(), "cannot be read: No such file or directory"},
        {"/proc/self/mem", "cannot be read: Input/output error"}, // a regular file whose read fails
    };
    for (const Case& c : cases) {
        // The text starts out filled so that a successful read must replace it; appending would
        // give "old12345".
        std::string text = "old", why;
        const bool ok = engine::ReadRegularFile(c.path, 64, text, why);
        EXPECT_EQ(ok, c.reason.empty()) << c.path << ": " << why;
        if (ok) {
            EXPECT_EQ(text, "12345");
        } else {
            // Only part of the message is matched, so its wording around the reason may change
            // without breaking the test.
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.path << ": " << why;
        }
    }
}

TEST_F(FileIo, UnwritableTargetsAreFoundBeforeAnythingIsWritten) {
    fs::create_directories(dir_ / "folder");
    fs::create_symlink("/dev/full", dir_ / "full.png");
    struct Case {
        std::string target;
        std::string reason; // empty: writable
    };
    // Write runs while this table is being built, so old.json already exists when the first case
    // is checked, while new.json is only a name.
    const Case cases[] = {
        {(dir_ / "new.json").string(), ""},
        {Write("old.json", "old"), ""},
        {(dir_ / "no" / "such" / "x.json").string(), "does not exist"},
        {(dir_ / "folder").string(), "is a folder"},
        {"/proc/x", "cannot write '/proc/x'"},
        {"/dev/full", "is not a regular file"},
        {(dir_ / "full.png").string(), "is not a regular file"}, // the link's target is what would be written
        {"", "no file name"},
    };
    for (const Case& c : cases) {
        std::string why;
        // Each refusal has to come from the check alone, since no file is opened or written
        // through the engine in this test.
        EXPECT_EQ(engine::AtomicFile::CheckWritable(c.target, why), c.reason.empty())
            << c.target << ": " << why;
        if (!c.reason.empty()) {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        }
    }
    EXPECT_EQ(Read("old.json"), "old");
    EXPECT_FALSE(fs::exists(dir_ / "new.json")); // the check leaves nothing behind
    EXPECT_EQ(Entries(), 3u);                    // old.json, folder, full.png and nothing else
}

TEST_F(FileIo, AFinishedFileReplacesTheTargetAndADiscardedOneLeavesItAsItWas) {
    const std::string target = Write("dump.json", "old");
    std::string why;
    {
        engine::AtomicFile file;
        ASSERT_TRUE(file.Open(target, why)) << why;
        file.Write("half");
        EXPECT_EQ(Read("dump.json"), "old"); // nothing shows before the end
    }                                        // dropped unfinished
    EXPECT_EQ(Read("dump.json"), "old");
    EXPECT_EQ(Entries(), 1u);

    ASSERT_TRUE(engine::WriteFileAtomically(target, "new", why)) << why;
    EXPECT_EQ(Read("dump.json"), "new");
    EXPECT_EQ(Entries(), 1u);

    // Through a link the file it names is replaced, and the link stays.
    fs::create_symlink(target, dir_ / "link.json");
    ASSERT_TRUE(engine::WriteFileAtomically((dir_ / "link.json").string(), "newer", why)) << why;
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.json"));
    EXPECT_EQ(Read("dump.json"), "newer");
}

} // namespace
