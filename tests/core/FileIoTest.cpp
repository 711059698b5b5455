// Reading inputs and writing outputs: only regular files within their limit
// are read, and outputs are whole or not there.
#include "engine/core/AtomicFile.h"
#include "engine/core/RegularFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test gets an empty folder of its own, and Write and Read go through plain streams, not
// through the engine code under test. Entries is how the tests find leftovers: after an operation
// they compare the number of names in the folder with what should be there.
class FileIo : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name together keep tests that run at the same time in
        // different folders.
        dir_ = fs::temp_directory_path() / ("ballast_fileio_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have been stopped before its TearDown, so old
        // contents go first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Creates the file or overwrites it in place, and returns its full path. The stream is a
    // temporary, closed at the end of its statement, so the text is in the file when the path is
    // handed out.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    // A file that cannot be opened reads as an empty string, so a comparison with a non-empty text
    // also shows that the file is there.
    std::string Read(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Counts the direct entries, including names that start with a dot, so a forgotten temporary
    // shows up; what lies inside subfolders is not counted.
    std::size_t Entries() {
        return std::size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    fs::path dir_;
};

TEST_F(FileIo, OnlyRegularFilesWithinTheLimitAreRead) {
    // With the limit of 64 bytes used below, 5 bytes pass and 100 do not.
    const std::string good = Write("good.txt", "12345");
    const std::string big = Write("big.txt", std::string(100, 'x'));
    mkfifo((dir_ / "fifo").c_str(), 0600); // opening it for reading would wait for a writer
    fs::create_symlink("/dev/zero", dir_ / "zero.json");
    struct Case {
        std::string path;
        std::string reason; // empty: read
    };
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
        // The text starts out filled so that a successful read has to replace it: appending would
        // give "old12345".
        std::string text = "old", why;
        const bool ok = engine::ReadRegularFile(c.path, 64, text, why);
        EXPECT_EQ(ok, c.reason.empty()) << c.path << ": " << why;
        if (ok) {
            EXPECT_EQ(text, "12345");
        } else {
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
    // The old.json row writes its file while the table is being built, so it exists before the
    // first check. The rows cover a free name, an existing file, a missing parent, and targets
    // that are no regular files.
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
        EXPECT_EQ(engine::AtomicFile::CheckWritable(c.target, why), c.reason.empty())
            << c.target << ": " << why;
        if (!c.reason.empty()) {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        }
    }
    // Asking whether an existing file can be written must not empty it, as opening it for output
    // would.
    EXPECT_EQ(Read("old.json"), "old");
    EXPECT_FALSE(fs::exists(dir_ / "new.json")); // the check leaves nothing behind
    EXPECT_EQ(Entries(), 3u);                    // old.json, folder, full.png and nothing else
}

TEST_F(FileIo, AFinishedFileReplacesTheTargetAndADiscardedOneLeavesItAsItWas) {
    const std::string target = Write("dump.json", "old");
    std::string why;
    {
        // The inner block ends the writer's life without a call to Finish, which is what discards
        // the text.
        engine::AtomicFile file;
        ASSERT_TRUE(file.Open(target, why)) << why;
        file.Write("half");
        EXPECT_EQ(Read("dump.json"), "old"); // nothing shows before the end
    }                                        // dropped unfinished
    EXPECT_EQ(Read("dump.json"), "old");
    EXPECT_EQ(Entries(), 1u);

    // Called without a mode, the function replaces an existing target.
    ASSERT_TRUE(engine::WriteFileAtomically(target, "new", why)) << why;
    EXPECT_EQ(Read("dump.json"), "new");
    EXPECT_EQ(Entries(), 1u);

    // A link is refused, not written through: the link and the file it names stay.
    fs::create_symlink(target, dir_ / "link.json");
    EXPECT_FALSE(engine::WriteFileAtomically((dir_ / "link.json").string(), "newer", why));
    EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.json"));
    EXPECT_EQ(Read("dump.json"), "new");
}

TEST_F(FileIo, AnyNameTheFolderTakesCanBeWrittenInEitherMode) {
    // The limit is on a single name, so a temporary called after its target plus a suffix would be
    // too long here although the target itself fits. The writer's temporaries therefore need names
    // that do not grow with the target's.
    const std::string longest(255, 'n'); // the longest name most file systems take
    struct Case {
        std::string name;
        engine::IfExists ifExists;
        bool existing;
        std::string reason; // empty: written
    };
    // Each name is tried in both modes. One byte more than 255 has to fail with the system's own
    // message, and an empty name before any file is made.
    const Case cases[] = {
        {longest, engine::IfExists::Replace, false, ""},
        {longest, engine::IfExists::Replace, true, ""},
        {longest, engine::IfExists::Refuse, false, ""},
        {longest, engine::IfExists::Refuse, true, "a file of that name exists"},
        {longest + "n", engine::IfExists::Replace, false, "File name too long"},
        {longest + "n", engine::IfExists::Refuse, false, "File name too long"},
        {"", engine::IfExists::Replace, false, "no file name given"},
        {"", engine::IfExists::Refuse, false, "no file name given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        // Four rows share the longest name, and whether it already exists matters, so each row
        // starts from an empty folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Joining an empty name to dir_ would name the folder itself, so the empty target is
        // passed on as it is.
        const std::string target = c.name.empty() ? "" : (dir_ / c.name).string();
        if (c.existing) Write(c.name, "old");
        std::string why;
        const bool ok = engine::WriteFileAtomically(target, "new", why, c.ifExists);
        EXPECT_EQ(ok, c.reason.empty()) << why;
        if (ok) {
            EXPECT_EQ(Read(c.name), "new");
        } else {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
            if (c.existing) {
                EXPECT_EQ(Read(c.name), "old");
            }
        }
        // One entry if the file was written or was there before, none otherwise. The refused write
        // over an existing file leaves 1, the 256-byte name leaves 0.
        EXPECT_EQ(Entries(), ok || c.existing ? 1u : 0u) << "nothing else is left in the folder";
    }
}

TEST_F(FileIo, ALinkAtTheTargetIsRefusedAndLeftAsItWas) {
    const std::string kept = Write("kept.json", "kept");
    fs::create_directories(dir_ / "folder");
    // A relative link is resolved from the folder it lies in, so "kept.json" means the file next
    // to it. The link called loop names itself and can never be resolved.
    fs::create_symlink("kept.json", dir_ / "live");
    fs::create_symlink("missing.json", dir_ / "dangling");
    fs::create_symlink("loop", dir_ / "loop");
    fs::create_symlink("folder", dir_ / "to-folder");
    fs::create_symlink("/dev/null", dir_ / "to-device");
    struct Case {
        std::string link;
        std::string reason;
    };
    const Case cases[] = {
        {"live", "is not a regular file but a symbolic link"},
        {"dangling", "is not a regular file but a symbolic link"},
        {"loop", "is not a regular file but a symbolic link in a loop"},
        {"to-folder", "is not a regular file but a symbolic link"},
        {"to-device", "is not a regular file but a symbolic link"},
    };
    for (const Case& c : cases) {
        // Both modes refuse a link, for different reasons: Replace says what it is, while Refuse
        // only sees that the name is taken, even if the link leads nowhere.
        for (const engine::IfExists ifExists : {engine::IfExists::Replace, engine::IfExists::Refuse}) {
            SCOPED_TRACE(c.link);
            const std::string target = (dir_ / c.link).string();
            // read_symlink gives the link's own text without following it, so it works for the
            // dangling and the looping link too.
            const fs::path before = fs::read_symlink(target);
            std::string why;
            // The early check and the write itself must agree. Both fill the same string, so the
            // reason compared below is the one that stands after the write.
            EXPECT_FALSE(engine::AtomicFile::CheckWritable(target, why, ifExists));
            EXPECT_FALSE(engine::WriteFileAtomically(target, "new", why, ifExists));
            if (ifExists == engine::IfExists::Replace) {
                EXPECT_NE(why.find(c.reason), std::string::npos) << why;
            } else {
                EXPECT_NE(why.find("a file of that name exists"), std::string::npos) << why;
            }
            EXPECT_TRUE(fs::is_symlink(target));
            EXPECT_EQ(fs::read_symlink(target), before);
        }
    }
    // Writing through live would have changed kept.json, and writing through dangling would have
    // created missing.json.
    EXPECT_EQ(Read("kept.json"), "kept");
    EXPECT_FALSE(fs::exists(dir_ / "missing.json"));
    EXPECT_EQ(Entries(), 7u); // kept.json, folder and the five links
}

TEST_F(FileIo, ANameTakenWhileTheFileIsWrittenIsNotReplacedInRefuseMode) {
    const std::string target = (dir_ / "save.xml").string();
    std::string why;
    engine::AtomicFile file;
    // The name is still free here, so Open succeeds. Whether it is taken has to be decided again
    // when the file gets its name, which is what Finish is tested for below.
    ASSERT_TRUE(file.Open(target, why, engine::IfExists::Refuse)) << why;
    file.Write("mine");
    Write("save.xml", "another program's"); // takes the name before the file is named
    EXPECT_FALSE(file.Finish(why));
    // The failure is put down to the target, so a caller can tell a taken name from other failures
    // without reading the text.
    EXPECT_EQ(file.failure(), engine::AtomicFile::Failure::Target);
    EXPECT_EQ(file.reason(), "a file of that name exists");
    EXPECT_EQ(Read("save.xml"), "another program's");
    // The writer object is still alive at this point, so a failed Finish has to clear away its own
    // temporary and not leave that to the destructor.
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(FileIo, AWriterKilledPartWayLeavesTheOldFileAndNothingElse) {
    Write("dump.json", "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::AtomicFile file;
        std::string why;
        // The child leaves with _exit, which runs no exit handlers and flushes no buffers copied
        // from the parent. The 1 shows in the parent as a normal exit, so a failed Open is not
        // mistaken for the kill.
        if (!file.Open((dir_ / "dump.json").string(), why)) _exit(1);
        file.Write(std::string(1 << 20, 'x'));
        // SIGKILL cannot be caught, so no destructor or handler can tidy up. That no entry is left
        // must come from how the unfinished data is held: it has no name in the folder yet.
        raise(SIGKILL); // before Finish, as a kill during the write would be
        _exit(1);
    }
    int status = 0;
    // Waiting first makes sure that the child is dead before the folder is looked at.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(Read("dump.json"), "old");
    EXPECT_EQ(Entries(), 1u) << "no temporary file is left beside it";
}

// A kill between naming the finished file and its rename leaves a whole temporary beside the
// target; the next write into the folder from another process removes it, and never the
// temporary of a writer that still runs.
TEST_F(FileIo, TemporariesOfWritersThatAreGoneAreRemovedByTheNextWrite) {
    // A child that exits at once supplies a process id that was real but belongs to no running
    // writer.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    // Until it is waited for, the dead child stays in the process table and its id still counts as
    // in use.
    waitpid(gone, nullptr, 0);
    char deadName[64], liveName[64];
    // The name holds the writer's process id in hex and then eight hex digits: id 4660 gives
    // .tmp1234-0123abcd.
    std::snprintf(deadName, sizeof deadName, ".tmp%x-0123abcd", unsigned(gone));
    // The parent of this test is a process that is surely still running, and it is neither this
    // one nor the one started below.
    std::snprintf(liveName, sizeof liveName, ".tmp%x-0123abcd", unsigned(getppid()));
    Write(deadName, "whole, never renamed");
    Write(liveName, "being written");
    // This one starts like a temporary, but what follows the dash is not eight hex digits, so it
    // must be left alone.
    Write(".tmp1-notmine", "not of this form");
    Write("keep.json", "the other file in the folder");
    // A fresh process (this one may have seen a folder at this inode before).
    const std::string run = std::string("'") + BALLAST_BINARY + "' --headless --frames 1 --dump-state '" +
                            (dir_ / "out.json").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0);
    EXPECT_FALSE(fs::exists(dir_ / deadName));
    EXPECT_TRUE(fs::exists(dir_ / liveName));
    EXPECT_TRUE(fs::exists(dir_ / ".tmp1-notmine"));
    EXPECT_TRUE(fs::exists(dir_ / "out.json"));
}

TEST_F(FileIo, NewOutputFilesFollowTheUmaskAndReplacedOnesKeepTheirMode) {
    // Under this umask a new file gets 0666 without the bits of 027, which is 0640. The umask
    // belongs to the whole process, so the old one is put back below; the checks in between are
    // EXPECTs, as a failed ASSERT would return before that.
    const mode_t old = umask(027);
    std::string why;
    EXPECT_TRUE(engine::WriteFileAtomically((dir_ / "new.json").string(), "new", why)) << why;
    EXPECT_TRUE(
        engine::WriteFileAtomically((dir_ / "save.xml").string(), "new", why, engine::IfExists::Refuse))
        << why;
    EXPECT_TRUE(engine::AppendToRegularFile((dir_ / "log.jsonl").string(), "line\n", why)) << why;
    const std::string kept = Write("kept.json", "old");
    // A new file could not get 0604 under this umask, which takes away all rights of others, so
    // finding it afterwards means that the old file's mode was carried over.
    chmod(kept.c_str(), 0604);
    EXPECT_TRUE(engine::WriteFileAtomically(kept, "new", why)) << why;
    // Set-user, set-group and sticky bits were given to the old bytes, not to these.
    const std::string special = Write("special", "old");
    chmod(special.c_str(), 07755);
    EXPECT_TRUE(engine::WriteFileAtomically(special, "new", why)) << why;
    umask(old);
    const std::pair<const char*, fs::perms> cases[] = {
        {"new.json", fs::perms(0640)},  {"save.xml", fs::perms(0640)}, {"log.jsonl", fs::perms(0640)},
        {"kept.json", fs::perms(0604)}, {"special", fs::perms(0755)},
    };
    // permissions() includes the set-user, set-group and sticky bits, so equality with 0755 also
    // shows that they are gone.
    for (const auto& [name, mode] : cases)
        EXPECT_EQ(fs::status(dir_ / name).permissions(), mode) << name;
}

TEST_F(FileIo, AppendingTakesOnlyRegularFilesAndNeverWaits) {
    const std::string log = Write("log.jsonl", "one\n");
    fs::create_directories(dir_ / "folder");
    mkfifo((dir_ / "fifo").c_str(), 0600); // opening it for writing would wait for a reader
    // This link leads to the log that the first row appends to, so following it would show as a
    // second "two" there.
    fs::create_symlink("log.jsonl", dir_ / "live");
    fs::create_symlink("missing", dir_ / "dangling");
    struct Case {
        std::string path;
        std::string reason; // empty: appended
    };
    // A missing file is created, but a missing folder is not. Both links are refused, whether or
    // not they lead to a file.
    const Case cases[] = {
        {log, ""},
        {(dir_ / "new.jsonl").string(), ""},
        {(dir_ / "fifo").string(), "is not a regular file (a device, a pipe or a socket)"},
        {"/dev/null", "is not a regular file (a device, a pipe or a socket)"},
        {(dir_ / "folder").string(), "is a folder"},
        {(dir_ / "live").string(), "is not a regular file but a symbolic link"},
        {(dir_ / "dangling").string(), "is not a regular file but a symbolic link"},
        {(dir_ / "no" / "such.jsonl").string(), "cannot be written: No such file or directory"},
        {"", "no file name given"},
    };
    for (const Case& c : cases) {
        std::string why;
        const bool ok = engine::AppendToRegularFile(c.path, "two\n", why);
        EXPECT_EQ(ok, c.reason.empty()) << c.path << ": " << why;
        if (!ok) {
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.path << ": " << why;
        }
    }
    // Exactly one line was added, by the first row.
    EXPECT_EQ(Read("log.jsonl"), "one\ntwo\n");
    EXPECT_EQ(Read("new.jsonl"), "two\n");
    // Opening the dangling link for appending would have created the file it names.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

} // namespace
