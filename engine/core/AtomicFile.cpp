#include "engine/core/AtomicFile.h"

#include "engine/core/TextEscape.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(O_TMPFILE)
#define BALLAST_UNNAMED_FILES 1
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;
using Failure = AtomicFile::Failure;

constexpr const char* kTaken = "a file of that name exists";

std::string Quoted(const std::string& path) {
    return "'" + QuoteText(path) + "'";
}
std::string Reason() {
    return std::strerror(errno);
}

std::string FolderOf(const std::string& target) {
    const fs::path parent = fs::path(target).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// The same few bytes whatever the target is called, so that a name the
// folder takes is never pushed past its length limit by the temporary one.
// It carries the writer's process id: a temporary whose writer is gone (a
// kill between naming and renaming) is found and removed by a later write.
constexpr std::string_view kTempStart = ".tmp";
std::string ShortTempName() {
    static thread_local std::mt19937 rng{std::random_device{}()};
    return fmt::format("{}{:x}-{:08x}", kTempStart, unsigned(getpid()), rng());
}

// The process id in a temporary name of this form, or 0.
pid_t WriterOf(std::string_view name) {
    if (!name.starts_with(kTempStart)) return 0;
    name.remove_prefix(kTempStart.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != 8) return 0;
    unsigned pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid, 16);
    if (ec != std::errc() || end != name.data() + dash || pid == 0) return 0;
    for (const char c : name.substr(dash + 1))
        if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
    return pid_t(pid);
}

// Removes the temporaries that writers which no longer run left in the
// folder. Once per folder and process: a folder of many files is read once.
void SweepDeadTemporaries(int folderFd) {
    struct stat folder {};
    if (fstat(folderFd, &folder) != 0) return;
    static std::mutex lock;
    static std::set<std::pair<dev_t, ino_t>> swept;
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (!swept.insert({folder.st_dev, folder.st_ino}).second) return;
    }
    const int fd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        const pid_t writer = WriterOf(entry->d_name);
        if (writer == 0 || writer == getpid()) continue;
        if (kill(writer, 0) == 0 || errno != ESRCH) continue; // still running (or not ours to ask)
        struct stat st {};
        if (fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(folderFd, entry->d_name, 0);
    }
    closedir(dir);
}

struct Refusal {
    Failure failure = Failure::Target;
    std::string reason;
};

// Empty when `target` may be written: it names a regular file or nothing
// (nothing at all for IfExists::Refuse) in a folder that exists.
std::optional<Refusal> CheckTarget(const std::string& target, IfExists ifExists) {
    if (target.empty()) return Refusal{Failure::Target, "no file name given"};
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0) {
        if (ifExists == IfExists::Refuse) return Refusal{Failure::Target, kTaken};
        if (S_ISLNK(st.st_mode)) {
            struct stat to {};
            const bool loops = stat(target.c_str(), &to) != 0 && errno == ELOOP;
            return Refusal{Failure::Target, loops ? "is not a regular file but a symbolic link in a loop"
                                                  : "is not a regular file but a symbolic link (outputs "
                                                    "are never written through links)"};
        }
        if (S_ISDIR(st.st_mode)) return Refusal{Failure::Target, "is a folder"};
        if (!S_ISREG(st.st_mode)) return Refusal{Failure::Target, "is not a regular file"};
    } else if (errno != ENOENT) {
        return Refusal{Failure::Target, Reason()}; // too long a name, a loop in the folders, no access
    }
    if (fs::path(target).filename().empty()) return Refusal{Failure::Target, "names no file"};
    const std::string folder = FolderOf(target);
    if (stat(folder.c_str(), &st) != 0)
        return Refusal{Failure::Folder,
                       errno == ENOENT ? "the folder " + Quoted(folder) + " does not exist" : Reason()};
    if (!S_ISDIR(st.st_mode)) return Refusal{Failure::Folder, Quoted(folder) + " is not a folder"};
    return std::nullopt;
}

#ifdef BALLAST_UNNAMED_FILES
// Gives the unnamed file `fd` the name `name` in `folderFd`; fails with
// EEXIST when the name is taken.
bool LinkUnnamed(int fd, int folderFd, const std::string& name) {
    const std::string self = fmt::format("/proc/self/fd/{}", fd);
    if (linkat(AT_FDCWD, self.c_str(), folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != ENOENT) return false;
    // No /proc: AT_EMPTY_PATH, which needs more rights.
    return linkat(fd, "", folderFd, name.c_str(), AT_EMPTY_PATH) == 0;
}
#endif

// Gives the closed temporary file `temp` the name `name`, only if no file has it.
bool LinkNamedIntoFreeName(int folderFd, const std::string& temp, const std::string& name) {
#if defined(__EMSCRIPTEN__)
    // The web build's file system has no hard links and no renameat2. It lives
    // in the page's own memory and only this thread touches it, so no file can
    // take the name between the check and the rename.
    struct stat st {};
    if (fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return errno = EEXIST, false;
    return renameat(folderFd, temp.c_str(), folderFd, name.c_str()) == 0;
#else
    if (linkat(folderFd, temp.c_str(), folderFd, name.c_str(), 0) == 0) {
        unlinkat(folderFd, temp.c_str(), 0);
        return true;
    }
#if defined(__linux__)
    // A file system without hard links: a rename that refuses to replace.
    if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK)
        return renameat2(folderFd, temp.c_str(), folderFd, name.c_str(), RENAME_NOREPLACE) == 0;
#endif
    return false;
#endif
}

} // namespace

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Fail(Failure failure, std::string reason, std::string& error) {
    Discard();
    failure_ = failure;
    reason_ = std::move(reason);
    if (target_.empty())
        error = reason_;
    else if (reason_.rfind("is ", 0) == 0)
        error = Quoted(target_) + " " + reason_;
    else
        error = fmt::format("cannot write {}: {}", Quoted(target_), reason_);
    return false;
}

bool AtomicFile::Open(const std::string& target, std::string& error, IfExists ifExists) {
    Discard();
    target_ = target;
    ifExists_ = ifExists;
    failure_ = Failure::None;
    reason_.clear();
    if (auto refusal = CheckTarget(target, ifExists)) return Fail(refusal->failure, refusal->reason, error);
    name_ = fs::path(target).filename().string();
    folderFd_ = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) return Fail(Failure::Folder, Reason(), error);
    SweepDeadTemporaries(folderFd_);
    // A replaced file keeps its read, write and run permissions, never a
    // set-user, set-group or sticky bit (the new bytes are not what was
    // trusted with them); a new one gets what a plain open would give it (the
    // kernel applies the umask to 0666).
    struct stat st {};
    const bool replacing = fstatat(folderFd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    const mode_t mode = replacing ? (st.st_mode & 0777) : 0666;
#ifdef BALLAST_UNNAMED_FILES
    // Named later through /proc; without it only privileged processes could name it.
    if (access("/proc/self/fd", F_OK) == 0) {
        fd_ = openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        unnamed_ = fd_ >= 0;
    }
#endif
    for (int tries = 0; fd_ < 0 && tries < 64; ++tries) {
        temp_ = ShortTempName();
        fd_ = openat(folderFd_, temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const std::string why = Reason();
        temp_.clear();
        return Fail(Failure::Folder, why, error);
    }
    if (replacing) fchmod(fd_, mode); // the umask may have narrowed it
    return true;
}

bool AtomicFile::Write(std::string_view bytes) {
    if (fd_ < 0) {
        if (failure_ == Failure::None) {
            failure_ = Failure::Write;
            reason_ = "the file is not open";
        }
        return false;
    }
    if (failure_ != Failure::None) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure_ = Failure::Write;
            reason_ = n < 0 ? Reason() : "nothing could be written";
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

bool AtomicFile::Finish(std::string& error) {
    if (fd_ < 0)
        return failure_ == Failure::None ? Fail(Failure::Write, "the file is not open", error)
                                         : Fail(failure_, reason_, error);
    if (failure_ != Failure::None) return Fail(failure_, reason_, error);
    // Written and flushed before it is named, so the name never points at part of a file.
    if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return Fail(Failure::Write, Reason(), error);
    if (!unnamed_) {
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) return Fail(Failure::Write, Reason(), error);
    }
    if (!Place()) return Fail(failure_, reason_, error);
    Discard(); // closes what is left; the file has its name now
    return true;
}

// Gives the finished file the target's name, as `ifExists_` says.
bool AtomicFile::Place() {
    const auto placeFailed = [this](Failure failure, std::string reason) {
        failure_ = failure;
        reason_ = std::move(reason);
        return false;
    };
#ifdef BALLAST_UNNAMED_FILES
    if (unnamed_) {
        if (ifExists_ == IfExists::Refuse) {
            if (LinkUnnamed(fd_, folderFd_, name_)) return true;
            return errno == EEXIST ? placeFailed(Failure::Target, kTaken)
                                   : placeFailed(Failure::Place, Reason());
        }
        // A short name first, then the one rename that replaces the target whole.
        for (int tries = 0; temp_.empty() && tries < 64; ++tries) {
            std::string name = ShortTempName();
            if (LinkUnnamed(fd_, folderFd_, name))
                temp_ = std::move(name);
            else if (errno != EEXIST)
                break;
        }
        if (temp_.empty()) return placeFailed(Failure::Place, Reason());
    }
#endif
    if (ifExists_ == IfExists::Refuse) {
        if (LinkNamedIntoFreeName(folderFd_, temp_, name_)) return temp_.clear(), true;
        return errno == EEXIST ? placeFailed(Failure::Target, kTaken) : placeFailed(Failure::Place, Reason());
    }
    if (renameat(folderFd_, temp_.c_str(), folderFd_, name_.c_str()) != 0)
        return placeFailed(Failure::Place, Reason());
    temp_.clear();
    return true;
}

void AtomicFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    unnamed_ = false;
    if (!temp_.empty() && folderFd_ >= 0) unlinkat(folderFd_, temp_.c_str(), 0);
    temp_.clear();
    if (folderFd_ >= 0) ::close(folderFd_);
    folderFd_ = -1;
}

bool AtomicFile::CheckWritable(const std::string& target, std::string& error, IfExists ifExists) {
    // Making (and dropping) the file is the one test that a folder really
    // takes new files: permissions alone say nothing for root or /proc.
    AtomicFile probe;
    if (!probe.Open(target, error, ifExists)) return false;
    probe.Discard();
    return true;
}

bool WriteFileAtomically(const std::string& target, std::string_view bytes, std::string& error,
                         IfExists ifExists) {
    AtomicFile file;
    if (!file.Open(target, error, ifExists)) return false;
    file.Write(bytes);
    return file.Finish(error);
}

} // namespace engine
