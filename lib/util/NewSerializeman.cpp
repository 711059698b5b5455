#include "lib/util/NewSerializeman.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "lib/util/TypeName.h"
#include "lib/util/XmlShape.h"

#include <fmt/format.h>
#include <sstream>
#include <stdexcept>

namespace VaroLib {
namespace {

constexpr const char* kRootName = "object";

// Thrown inside this file only; every routine turns it into its result.
struct SaveError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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
std::shared_ptr<Serializable> FromXml(std::string xml, const Serializable& like) {
    if (auto why = CheckXmlShape(xml)) throw SaveError(*why);
    std::istringstream in{std::move(xml)};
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

// Writes `bytes` to the new file `filename`; the name must be free, also at
// the moment the finished file takes it, and a failed save leaves nothing.
void WriteNewFile(const std::string& filename, std::string_view bytes) {
    using Failure = engine::AtomicFile::Failure;
    engine::AtomicFile file;
    std::string error;
    if (file.Open(filename, error, engine::IfExists::Refuse)) {
        file.Write(bytes);
        if (file.Finish(error)) return;
    }
    switch (file.failure()) {
    case Failure::Folder:
        throw SaveError("cannot write in the folder: " + file.reason());
    case Failure::Write:
        throw SaveError("cannot write the document: " + file.reason());
    case Failure::Place:
        throw SaveError("cannot create the file: " + file.reason());
    default:
        throw SaveError(file.reason());
    }
}

std::string ReadFile(const std::string& filename) {
    std::string bytes, why;
    if (!engine::ReadRegularFile(filename, NewSerializeman::kMaxXmlFileBytes, bytes, why))
        throw SaveError("cannot open the file: it " + why);
    return bytes;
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
        retdata = FromXml(std::string(reinterpret_cast<const char*>(data.data()), data.size()), *retdata);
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
