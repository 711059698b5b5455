#pragma once
// Output files that are either complete or not there. On Linux the bytes go to
// an unnamed file in the target's folder that gets its name only once every
// write has succeeded, so a crash or a kill leaves nothing behind; elsewhere,
// or where the file system has no unnamed files, to a short hidden name beside
// the target. A failure leaves an existing target as it was.
//
// Targets are names of regular files: a symbolic link at the target's name
// (live, dangling or looping) is refused, never written through or replaced,
// so a link placed where an output goes cannot send the bytes to another file.
#include <string>
#include <string_view>

namespace engine {

// What a finished file does to a file that already has its name.
enum class IfExists {
    Replace, // the new file takes the name in one step (rename)
    Refuse,  // the name must be free, also at the moment the file is named (link)
};

class AtomicFile {
  public:
    // Why the latest call failed, for callers that word their own messages.
    enum class Failure {
        None,
        Target, // the name is bad, taken (IfExists::Refuse) or not a regular file
        Folder, // the folder is missing or takes no new files
        Write,  // writing, flushing or closing the bytes failed
        Place,  // the finished file could not take its name
    };

    AtomicFile() = default;
    ~AtomicFile(); // an unfinished file is discarded
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Starts the unnamed (or temporary) file in the target's folder.
    bool Open(const std::string& target, std::string& error, IfExists ifExists = IfExists::Replace);
    // Appends bytes; after a failure every later call fails too and Finish reports it.
    bool Write(std::string_view bytes);
    // Flushes, closes and gives the file the target's name; on any failure
    // nothing is left behind and `error` says why.
    bool Finish(std::string& error);
    // Drops the file; the target stays as it was.
    void Discard();

    bool isOpen() const { return fd_ >= 0; }
    Failure failure() const { return failure_; }
    // The latest failure's reason alone ("a file of that name exists", "No space left on device").
    const std::string& reason() const { return reason_; }

    // Whether `target` could be written now: its folder exists and takes new
    // files, and the target is absent or a regular file. For refusing a bad
    // output path before any work is done.
    static bool CheckWritable(const std::string& target, std::string& error,
                              IfExists ifExists = IfExists::Replace);

  private:
    bool Fail(Failure failure, std::string reason, std::string& error);
    bool Place();

    int fd_ = -1;
    int folderFd_ = -1;
    bool unnamed_ = false; // fd_ is an O_TMPFILE file with no name yet
    IfExists ifExists_ = IfExists::Replace;
    std::string target_; // as the caller gave it, for messages
    std::string name_;   // the target's name in its folder
    std::string temp_;   // the temporary name in the folder, when there is one
    Failure failure_ = Failure::None;
    std::string reason_;
};

// Open, Write and Finish in one call.
bool WriteFileAtomically(const std::string& target, std::string_view bytes, std::string& error,
                         IfExists ifExists = IfExists::Replace);

} // namespace engine
