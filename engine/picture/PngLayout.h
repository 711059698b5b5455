#pragma once
// What a PNG file declares before any of its pixels are read: the header's size and
// format and how much compressed image data the file holds, checked against limits.
#include <cstdint>
#include <string>

namespace engine {

struct PngLimits;

struct PngLayout {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colorType = 0;
    bool interlaced = false;
    std::int64_t imageDataBytes = 0; // all IDAT chunks together
};

// True when `bytes` start with the PNG signature.
bool HasPngSignature(const std::string& bytes);
// Reads the header and walks the chunks of `bytes` without inflating anything. Refuses,
// with `why` set to a few words for after the file's name, a file cut short inside a
// chunk, a bad header, a size beyond `limits`, or too little image data to fill the
// declared size.
bool ReadPngLayout(const std::string& bytes, const PngLimits& limits, PngLayout& out, std::string& why);

} // namespace engine
