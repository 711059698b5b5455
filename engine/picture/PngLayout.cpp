#include "engine/picture/PngLayout.h"

#include "engine/picture/PngFile.h"

#include <cstring>
#include <fmt/format.h>

namespace engine {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Deflate stores at most 258 bytes in a 2-bit code: no stream inflates more than
// 1032 times its size, plus a little for its header and last block.
constexpr std::int64_t kMaxInflateRatio = 1032;
constexpr std::int64_t kInflateSlack = 1024;

std::uint32_t ReadU32(const std::string& bytes, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// A chunk's four-letter type for a message, or "?" when it holds other bytes.
std::string TypeName(const std::string& bytes, std::size_t at) {
    std::string type = bytes.substr(at, 4);
    for (char c : type)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return "?";
    return type;
}

int ChannelsOf(int colorType) {
    switch (colorType) {
    case 0:
        return 1; // grey
    case 2:
        return 3; // RGB
    case 3:
        return 1; // palette index
    case 4:
        return 2; // grey and alpha
    case 6:
        return 4; // RGBA
    default:
        return 0;
    }
}

bool DepthFits(int colorType, int depth) {
    switch (colorType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    default:
        return depth == 8 || depth == 16;
    }
}

} // namespace

bool HasPngSignature(const std::string& bytes) {
    return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

bool ReadPngLayout(const std::string& bytes, const PngLimits& limits, PngLayout& out, std::string& why) {
    if (!HasPngSignature(bytes)) return why = "is not a PNG file", false;
    constexpr std::size_t kIhdrEnd = 8 + 8 + 13 + 4;
    if (bytes.size() < kIhdrEnd || ReadU32(bytes, 8) != 13 || bytes.compare(12, 4, "IHDR") != 0)
        return why = "has no PNG header", false;
    PngLayout layout;
    const std::uint32_t width = ReadU32(bytes, 16), height = ReadU32(bytes, 20);
    layout.bitDepth = static_cast<unsigned char>(bytes[24]);
    layout.colorType = static_cast<unsigned char>(bytes[25]);
    const int interlace = static_cast<unsigned char>(bytes[28]);
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
        return why = fmt::format("declares a {} x {} picture", width, height), false;
    if (ChannelsOf(layout.colorType) == 0 || !DepthFits(layout.colorType, layout.bitDepth) ||
        bytes[26] != 0 || bytes[27] != 0 || interlace > 1)
        return why = fmt::format("has a PNG header of an unknown format (colour type {}, depth {})",
                                 layout.colorType, layout.bitDepth),
               false;
    const std::int64_t texels = std::int64_t(width) * height;
    if (width > std::uint32_t(limits.maxSide) || height > std::uint32_t(limits.maxSide) ||
        texels > limits.maxTexels)
        return why =
                   fmt::format("declares a {} x {} picture; at most {} texels a side and {} in all are read",
                               width, height, limits.maxSide, limits.maxTexels),
               false;
    layout.width = int(width);
    layout.height = int(height);
    layout.interlaced = interlace == 1;

    // Every chunk must lie inside the file: a length past its end is refused here,
    // before the decoder would wait for bytes that never come.
    bool ended = false;
    for (std::size_t at = 8; !ended;) {
        if (bytes.size() - at < 12) return why = "is cut short before its end chunk", false;
        const std::uint32_t length = ReadU32(bytes, at);
        if (length > 0x7fffffffu || bytes.size() - at - 12 < length)
            return why = fmt::format("is cut short inside its '{}' chunk of {} bytes",
                                     TypeName(bytes, at + 4), length),
                   false;
        if (bytes.compare(at + 4, 4, "IDAT") == 0) layout.imageDataBytes += length;
        ended = bytes.compare(at + 4, 4, "IEND") == 0;
        at += 12 + std::size_t(length);
    }
    // The fewest bytes the declared size inflates to (rows' filter bytes left out).
    const std::int64_t bits = std::int64_t(ChannelsOf(layout.colorType)) * layout.bitDepth;
    const std::int64_t leastInflated = (texels * bits + 7) / 8;
    if (leastInflated > layout.imageDataBytes * kMaxInflateRatio + kInflateSlack)
        return why = fmt::format("declares a {} x {} picture but holds only {} bytes of image data for it",
                                 width, height, layout.imageDataBytes),
               false;
    out = layout;
    return true;
}

} // namespace engine
