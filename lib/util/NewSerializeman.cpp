#include "lib/util/NewSerializeman.h"

#include "engine/core/Log.h"
#include "lib/util/TypeName.h"
#include "lib/util/XmlShape.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace VaroLib {
namespace {

constexpr const char* kRootName = "object";

// Thrown inside this file only; every routine turns it into its result.
struct SaveError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string ErrnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

std::string ToXml(const std::shared_ptr<Serializable>& data) {
    std::ostringstream out;
    {
        cereal::XMLOutputArchive archive(out, cereal::XMLOutputArchive::Options().indent(true));
        archive(cereal::make_nvp(kRootName, data));
    } // the archive writes the document when it closes
    std::string xml = std::move(out).str();
    // Nothing is written that loading would refuse.
    if (auto why = CheckXmlShape(xml)) throw SaveError("the object would be refused when loaded: " + *why);
    return xml;
}

// Reads one object of `like`'s run-time type from `xml`; throws on any failure.
std::shared_ptr<Serializable> FromXml(std::string_view xml, const Serializable& like) {
    if (auto why = CheckXmlShape(xml)) throw SaveError(*why);
    std::istringstream in{std::string(xml)};
    std::shared_ptr<Serializable> loaded;
    {
        SharedTypeLedger ledger;
        cereal::XMLInputArchive archive(in);
        archive(cereal::make_nvp(kRootName, loaded));
    }
    if (!loaded) throw SaveError("the document holds no object");
    const Serializable& got = *loaded;
    if (typeid(got) != typeid(like))
        throw SaveError(fmt::format("the document holds a {}, not a {}", DemangledName(typeid(got)),
                                    DemangledName(typeid(like))));
    return loaded;
}

// Removes the temporary file on every path out of a save.
struct TempFile {
    std::string path;
    int fd = -1;
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        if (!path.empty()) ::unlink(path.c_str());
    }
};

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw SaveError(ErrnoText("cannot write the document"));
        bytes.remove_prefix(std::size_t(n));
    }
}

// Gives the finished temporary file the name `target`, only if no file has it.
#if defined(__EMSCRIPTEN__)
// The web build's file system has no hard links (link fails with EMLINK) and no
// renameat2. It lives in the page's own memory and only this thread touches it,
// so no file can take the name between the check and the rename.
void LinkIntoPlace(const std::string& temp, const std::string& target) {
    if (std::filesystem::exists(std::filesystem::symlink_status(target)))
        throw SaveError("a file of that name exists");
    if (std::rename(temp.c_str(), target.c_str()) != 0) throw SaveError(ErrnoText("cannot create the file"));
}
#else
void LinkIntoPlace(const std::string& temp, const std::string& target) {
    if (::link(temp.c_str(), target.c_str()) == 0) return;
    if (errno == EEXIST) throw SaveError("a file of that name exists");
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        throw SaveError(ErrnoText("cannot create the file"));
    // A file system without hard links: a rename that refuses to replace.
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno == EEXIST) throw SaveError("a file of that name exists");
    throw SaveError(ErrnoText("cannot create the file"));
}
#endif

void WriteNewFile(const std::string& filename, std::string_view bytes) {
    if (filename.empty()) throw SaveError("no file name given");
    const std::filesystem::path target(filename);
    if (std::filesystem::exists(std::filesystem::symlink_status(target)))
        throw SaveError("a file of that name exists");
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    TempFile temp;
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    temp.fd = ::mkstemp(pattern.data());
    if (temp.fd < 0) throw SaveError(ErrnoText("cannot write in the folder"));
    temp.path = pattern;
    WriteAll(temp.fd, bytes);
    if (::fsync(temp.fd) != 0) throw SaveError(ErrnoText("cannot write the document"));
    const int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0) throw SaveError(ErrnoText("cannot write the document"));
    LinkIntoPlace(temp.path, filename);
}

std::string ReadFile(const std::string& filename) {
    std::ifstream in(filename, std::ios::binary);
    if (!in) throw SaveError(ErrnoText("cannot open the file"));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw SaveError("cannot read the file");
    return std::move(bytes).str();
}

// Runs `work`; a failure is written to the log after `what` and gives false.
template <class Work> bool LoggedOnFailure(const std::string& what, Work&& work) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(what + ": " + e.what());
    } catch (...) {
        engine::Log::Error(what);
    }
    return false;
}

} // namespace

bool NewSerializeman::XMLSave(const std::string& filename, const std::shared_ptr<Serializable>& savedata) {
    if (!savedata) return false;
    return LoggedOnFailure("XMLSave: cannot save '" + filename + "'",
                           [&] { WriteNewFile(filename, ToXml(savedata)); });
}

bool NewSerializeman::XMLLoad(const std::string& filename, std::shared_ptr<Serializable>& retdata) {
    return LoggedOnFailure("XMLLoad: cannot load '" + filename + "'", [&] {
        if (!retdata) throw SaveError("no template object to load into");
        retdata = FromXml(ReadFile(filename), *retdata);
    });
}

bool NewSerializeman::MemoryLoad(std::span<const std::uint8_t> data, std::shared_ptr<Serializable>& retdata) {
    try {
        if (!retdata) return false;
        retdata =
            FromXml(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), *retdata);
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<std::vector<std::uint8_t>>
NewSerializeman::MemorySave(const std::shared_ptr<Serializable>& data) {
    if (!data) return std::nullopt;
    const Serializable& object = *data;
    std::vector<std::uint8_t> bytes;
    const bool saved = LoggedOnFailure("MemorySave: cannot save a " + DemangledName(typeid(object)), [&] {
        const std::string xml = ToXml(data);
        bytes.assign(xml.begin(), xml.end());
    });
    if (!saved) return std::nullopt;
    return bytes;
}

} // namespace VaroLib
