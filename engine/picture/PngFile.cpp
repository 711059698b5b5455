#include "engine/picture/PngFile.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/RegularFile.h"
#include "engine/picture/PngDecode.h"
#include "engine/picture/PngEncode.h"
#include "engine/picture/Texture.h"

#include <fmt/format.h>

namespace engine {

bool LoadPng(const std::string& path, Texture& out, std::string& error, const PngLimits& limits) {
    // Read whole first: a pipe, a device or a folder is refused instead of
    // blocking or being taken for a damaged picture.
    std::string bytes, why;
    if (!ReadRegularFile(path, kMaxPngFileBytes, bytes, why))
        return error = fmt::format("'{}' {}", path, why), false;
    Texture tex;
    if (!DecodePng(bytes, limits, tex, why)) return error = fmt::format("'{}' {}", path, why), false;
    tex.name = path;
    out = std::move(tex);
    return true;
}

bool EncodePng(const Texture& tex, std::string& out, std::string& error) {
    if (tex.width < 1 || tex.height < 1 || tex.texels.size() != std::size_t(tex.width) * tex.height)
        return error = "the picture has no texels", false;
    // The file's first row is the texture's last.
    const std::ptrdiff_t row = std::ptrdiff_t(tex.width) * 4;
    const auto* top = reinterpret_cast<const std::uint8_t*>(tex.texels.data()) + (tex.height - 1) * row;
    std::string why;
    if (!EncodePngRows(top, -row, tex.width, tex.height, out, why))
        return error = fmt::format("cannot encode: {}", why), false;
    return true;
}

bool SavePng(const std::string& path, const Texture& tex, std::string& error) {
    // Encoded in memory, then written whole or not at all.
    std::string png, why;
    if (!EncodePng(tex, png, why)) return error = fmt::format("cannot write '{}': {}", path, why), false;
    return WriteFileAtomically(path, png, error);
}

} // namespace engine
