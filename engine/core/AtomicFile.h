#pragma once
// Output files that are either complete or not there: the bytes go to a
// temporary file beside the target, which takes the target's place only once
// every write and the close have succeeded. A failure leaves an existing
// target as it was.
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
  public:
    AtomicFile() = default;
    ~AtomicFile(); // an unfinished file is discarded
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Starts the temporary file beside `target`.
    bool Open(const std::string& target, std::string& error);
    // Appends bytes; after a failure every later call fails too and Finish reports it.
    bool Write(std::string_view bytes);
    // Flushes, closes and renames onto the target; on any failure the
    // temporary file is removed and `error` says why.
    bool Finish(std::string& error);
    // Drops the temporary file; the target stays as it was.
    void Discard();

    bool isOpen() const { return fd_ >= 0; }

    // Whether `target` could be written now: its folder exists and takes new
    // files, and the target is absent or a regular file. For refusing a bad
    // output path before any work is done.
    static bool CheckWritable(const std::string& target, std::string& error);

  private:
    int fd_ = -1;
    std::string target_, temp_;
    std::string failure_; // the first write failure
};

// Open, Write and Finish in one call.
bool WriteFileAtomically(const std::string& target, std::string_view bytes, std::string& error);

} // namespace engine
