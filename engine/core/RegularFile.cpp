/*
 * Reads a whole file into memory up to a size limit, and appends bytes to a file, refusing
 * anything that is not a regular file. Both functions open first and then check the open
 * descriptor, so the file checked is the file used. Failure returns false with a phrase in error,
 * which success leaves untouched.
 */
#include "engine/core/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::string Reason() {
    return std::strerror(errno);
}

} // namespace

bool ReadRegularFile(const std::string& path, std::size_t limit, std::string& out, std::string& error) {
    out.clear();
    // Non-blocking, so that opening a pipe with no writer returns at once.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) return error = "cannot be read: " + Reason(), false;
    struct stat st {};
    if (fstat(f.fd, &st) != 0) return error = "cannot be read: " + Reason(), false;
    if (S_ISDIR(st.st_mode)) return error = "is a folder, not a file", false;
    if (!S_ISREG(st.st_mode)) return error = "is not a regular file (a device, a pipe or a socket)", false;
    // Refuses an oversized file before any memory is reserved. The limit itself is allowed: with a
    // limit of 10, a file of 10 bytes passes and one of 11 does not.
    if (std::uint64_t(st.st_size) > limit)
        return error = fmt::format("is larger than {} bytes", limit), false;
    out.reserve(std::size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(f.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.clear();
            return error = "cannot be read: " + Reason(), false;
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (out.size() + std::size_t(n) > limit) {
            out.clear();
            return error = fmt::format("is larger than {} bytes", limit), false;
        }
        out.append(buffer, std::size_t(n));
    }
    return true;
}

// Creates the file if it is missing, even when bytes is empty. A failure part way leaves the bytes
// already written in the file.
bool AppendToRegularFile(const std::string& path, std::string_view bytes, std::string& error) {
    if (path.empty()) return error = "no file name given", false;
    // Non-blocking, so that a pipe with no reader is refused instead of waited on.
    Fd f{::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666)};
    if (f.fd < 0) {
        if (errno == ELOOP) return error = "is not a regular file but a symbolic link", false;
        if (errno == EISDIR) return error = "is a folder, not a file", false;
        if (errno == ENXIO) return error = "is not a regular file (a device, a pipe or a socket)", false;
        return error = "cannot be written: " + Reason(), false;
    }
    struct stat st {};
    if (fstat(f.fd, &st) != 0) return error = "cannot be written: " + Reason(), false;
    // A pipe that has a reader opens without ENXIO, so it is caught here.
    if (!S_ISREG(st.st_mode)) return error = "is not a regular file (a device, a pipe or a socket)", false;
    // Non-blocking mode was wanted only for the open; the writes below should wait as usual.
    const int flags = fcntl(f.fd, F_GETFL);
    if (flags < 0 || fcntl(f.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return error = "cannot be written: " + Reason(), false;
    // One write may take only part of the data: if 60 of 100 bytes go out, the next turn offers
    // the remaining 40. A result of 0 sets no errno, so it gets its own message.
    while (!bytes.empty()) {
        const ssize_t n = ::write(f.fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            return error = "cannot be written: " + (n < 0 ? Reason() : "nothing could be written"), false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

} // namespace engine
