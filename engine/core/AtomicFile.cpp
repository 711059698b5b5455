#include "engine/core/AtomicFile.h"

#include "engine/core/TextEscape.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& path) {
    return "'" + QuoteText(path) + "'";
}
std::string Reason() {
    return std::strerror(errno);
}

// A link is written through: the file it names is the one replaced.
std::string Resolve(const std::string& target) {
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        const fs::path real = fs::weakly_canonical(target, ec);
        if (!ec) return real.string();
    }
    return target;
}

std::string FolderOf(const std::string& target) {
    const fs::path parent = fs::path(target).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// New files get the permissions a plain open would give them.
mode_t CreationMode() {
    static const mode_t mask = [] {
        const mode_t m = umask(0);
        umask(m);
        return m;
    }();
    return 0666 & ~mask;
}

// The target must be absent or a regular file; its folder must exist.
bool CheckTarget(const std::string& target, std::string& error) {
    if (target.empty()) return error = "no file name given", false;
    struct stat st {};
    if (stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return error = Quoted(target) + " is a folder", false;
        if (!S_ISREG(st.st_mode)) return error = Quoted(target) + " is not a regular file", false;
    }
    const std::string folder = FolderOf(target);
    if (stat(folder.c_str(), &st) != 0)
        return error = fmt::format("cannot write {}: the folder {} does not exist", Quoted(target),
                                   Quoted(folder)),
               false;
    if (!S_ISDIR(st.st_mode))
        return error = fmt::format("cannot write {}: {} is not a folder", Quoted(target), Quoted(folder)),
               false;
    return true;
}

} // namespace

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Open(const std::string& target, std::string& error) {
    Discard();
    const std::string real = Resolve(target);
    if (!CheckTarget(real, error)) return false;
    const fs::path path(real);
    std::string pattern = (fs::path(FolderOf(real)) / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return error = fmt::format("cannot write {}: {}", Quoted(target), Reason()), false;
    struct stat st {};
    const mode_t mode = stat(real.c_str(), &st) == 0 ? (st.st_mode & 07777) : CreationMode();
    fchmod(fd, mode);
    fd_ = fd;
    target_ = real;
    temp_ = pattern;
    failure_.clear();
    return true;
}

bool AtomicFile::Write(std::string_view bytes) {
    if (fd_ < 0) {
        if (failure_.empty()) failure_ = "the file is not open";
        return false;
    }
    if (!failure_.empty()) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure_ = n < 0 ? Reason() : "nothing could be written";
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

bool AtomicFile::Finish(std::string& error) {
    const std::string shown = Quoted(target_);
    if (fd_ < 0) {
        error = failure_.empty() ? "the file is not open" : failure_;
        return false;
    }
    std::string why = failure_;
    // Written and flushed before the rename, so the name never points at part of a file.
    if (why.empty() && fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) why = Reason();
    const int closed = ::close(fd_);
    fd_ = -1;
    if (why.empty() && closed != 0) why = Reason();
    if (why.empty() && std::rename(temp_.c_str(), target_.c_str()) != 0) why = Reason();
    if (!why.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
        error = fmt::format("cannot write {}: {}", shown, why);
        return false;
    }
    temp_.clear();
    return true;
}

void AtomicFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool AtomicFile::CheckWritable(const std::string& target, std::string& error) {
    // Making (and dropping) the temporary file is the one test that a folder
    // really takes new files: permissions alone say nothing for root or /proc.
    AtomicFile probe;
    if (!probe.Open(target, error)) return false;
    probe.Discard();
    return true;
}

bool WriteFileAtomically(const std::string& target, std::string_view bytes, std::string& error) {
    AtomicFile file;
    if (!file.Open(target, error)) return false;
    file.Write(bytes);
    return file.Finish(error);
}

} // namespace engine
