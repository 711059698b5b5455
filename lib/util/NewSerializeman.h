#pragma once
// Saves an object to an XML file (UTF-8, indented) and loads it back, or loads
// it from XML bytes in memory. The object's type is its run-time type: saving
// writes the type of `savedata`; loading reads into the type of the template
// object the caller has placed in `retdata`, and fails on XML of another type.
// Every failure is reported by the result (the file routines also log it);
// none escapes.
#include "lib/util/Serializable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace VaroLib {

struct NewSerializeman {
    // The largest XML file XMLLoad reads. Saved objects are a few kilobytes,
    // and parsing holds up to six copies' worth of the file (a document of
    // this size peaks at about 100 MB), so the limit keeps any load bounded.
    static constexpr std::size_t kMaxXmlFileBytes = std::size_t(16) << 20;

    // Writes `savedata` to a new file `filename`; never replaces an existing file
    // (nor a link of that name), and refuses objects nested too deeply to be
    // loaded again (see XmlShape.h). The document is written whole through
    // engine::AtomicFile and named only if the name is still free, so a failed
    // save leaves neither a partial file nor a blocked name. New files follow
    // the umask, as every other output does.
    static bool XMLSave(const std::string& filename, const std::shared_ptr<Serializable>& savedata);
    // Reads the regular file `filename` (at most kMaxXmlFileBytes; a folder, pipe
    // or device is refused at once) into a new object of `retdata`'s type;
    // `retdata` keeps its value on failure.
    static bool XMLLoad(const std::string& filename, std::shared_ptr<Serializable>& retdata);
    // The same from bytes in memory, without logging.
    static bool MemoryLoad(std::span<const std::uint8_t> data, std::shared_ptr<Serializable>& retdata);
    // The XML that MemoryLoad reads back; none for none or on a (logged) failure.
    static std::optional<std::vector<std::uint8_t>> MemorySave(const std::shared_ptr<Serializable>& data);
};

} // namespace VaroLib
