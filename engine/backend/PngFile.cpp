/*
 * Loads a picture file through SDL2_image, converts it to RGBA bytes and copies it into a texture
 * with the bottom row first. A failed read or conversion returns false with a message and leaves
 * the texture as it was.
 */
#include "engine/backend/PngFile.h"

#include "engine/backend/SdlHandles.h"
#include "engine/render/Texture.h"

#include <SDL_image.h>
#include <cstring>
#include <fmt/format.h>

namespace engine {

bool LoadPng(const std::string& path, Texture& out, std::string& error) {
    sdl::Surface loaded(IMG_Load(path.c_str()));
    if (!loaded) return error = fmt::format("cannot read '{}': {}", path, IMG_GetError()), false;
    sdl::Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return error = fmt::format("cannot convert '{}': {}", path, SDL_GetError()), false;
    // Resized first so that every row has room: in a picture 3 rows high, SDL row 0 lands in texel
    // row 2.
    out.Resize(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) // SDL rows run top-down
        std::memcpy(&out.texels[std::size_t(rgba->h - 1 - y) * std::size_t(rgba->w)],
                    static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch),
                    std::size_t(rgba->w) * 4);
    out.Apply();
    return true;
}

} // namespace engine
