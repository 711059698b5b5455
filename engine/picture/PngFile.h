#pragma once
// PNG files to and from textures (row 0 at the bottom).
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

struct Texture;

// Picture files larger than this are refused before they are read.
inline constexpr std::size_t kMaxPngFileBytes = 64u << 20;

// The largest picture a file may declare; its header is checked before any texel
// buffer exists. The defaults are the texture scaler's limits.
struct PngLimits {
    int maxSide = 16384;
    std::int64_t maxTexels = std::int64_t(1) << 26;
};

// Reads a PNG file; anything that is not a readable PNG within `limits` is refused
// with `error` set, naming the file.
bool LoadPng(const std::string& path, Texture& out, std::string& error, const PngLimits& limits = {});
// Writes the texture as an RGBA PNG file, whole or not at all, replacing what is there.
bool SavePng(const std::string& path, const Texture& tex, std::string& error);
// The PNG bytes of the texture, made in memory (RGBA, row 0 at the bottom).
bool EncodePng(const Texture& tex, std::string& out, std::string& error);

} // namespace engine
