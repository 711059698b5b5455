/*
 * Builds the whole icon file in memory: a fixed header, one directory entry per image, then the
 * PNG bytes in the same order as the entries, which is what keeps the written offsets true.
 */
#include "web/icons/IcoFile.h"

#include <cstdint>

namespace icons {
namespace {

void PutLE(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

constexpr std::uint32_t kHeaderBytes = 6;
constexpr std::uint32_t kEntryBytes = 16;

} // namespace

std::string PackIco(const std::vector<IcoImage>& images) {
    if (images.empty() || images.size() > 0xFFFF) return {};
    for (const IcoImage& image : images)
        if (image.size < 1 || image.size > 256 || image.png.empty()) return {};

    std::string out;
    PutLE(out, 0, 2); // reserved
    PutLE(out, 1, 2); // an icon, not a cursor
    PutLE(out, std::uint32_t(images.size()), 2);
    // Image data begins after the header and all the entries: with three images the first offset
    // is 6 + 16 * 3 = 54. Each entry then moves it on by its own PNG's length.
    std::uint32_t offset = kHeaderBytes + kEntryBytes * std::uint32_t(images.size());
    for (const IcoImage& image : images) {
        const std::uint32_t side = image.size == 256 ? 0 : std::uint32_t(image.size); // 0 means 256
        PutLE(out, side, 1);
        PutLE(out, side, 1);
        PutLE(out, 0, 1);  // no palette
        PutLE(out, 0, 1);  // reserved
        PutLE(out, 1, 2);  // colour planes
        PutLE(out, 32, 2); // bits per pixel
        PutLE(out, std::uint32_t(image.png.size()), 4);
        PutLE(out, offset, 4);
        offset += std::uint32_t(image.png.size());
    }
    for (const IcoImage& image : images)
        out += image.png;
    return out;
}

} // namespace icons
