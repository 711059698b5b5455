#pragma once
// Input files read whole, within a size limit. Only regular files are read:
// a device, a pipe or a folder given as a file is refused at once instead of
// blocking or growing without end.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Reads the regular file `path` of at most `limit` bytes into `out`. On
// failure `error` says why in a few words ("is not a regular file", "is
// larger than 4194304 bytes", "cannot be read: Input/output error"), for the
// caller to put after the file's name.
bool ReadRegularFile(const std::string& path, std::size_t limit, std::string& out, std::string& error);

// Appends `bytes` to the regular file `path`, making it when it is absent (its
// permissions follow the umask). As for every output (AtomicFile.h), a pipe, a
// device, a folder or a symbolic link at `path` is refused at once, never
// waited on or written through; `error` says why in a few words.
bool AppendToRegularFile(const std::string& path, std::string_view bytes, std::string& error);

} // namespace engine
