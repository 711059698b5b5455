// The web build's PNG decoder: SDL2_image as built for the browser, behind the same
// header and size checks as the desktop's. The page's build takes it, with
// PngEncodeSdl.cpp, into the picture library in place of the libpng files (CMakeLists.txt).
#include "engine/backend/SdlHandles.h"
#include "engine/picture/PngDecode.h"
#include "engine/picture/PngLayout.h"
#include "engine/picture/Texture.h"

#include <SDL_image.h>
#include <cstring>

namespace engine {

bool DecodePng(const std::string& bytes, const PngLimits& limits, Texture& out, std::string& why) {
    PngLayout layout;
    if (!ReadPngLayout(bytes, limits, layout, why)) return false;
    SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    sdl::Surface loaded(file ? IMG_LoadPNG_RW(file) : nullptr);
    if (file) SDL_RWclose(file);
    if (!loaded) return why = std::string("cannot be decoded: ") + IMG_GetError(), false;
    sdl::Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return why = std::string("cannot be converted to RGBA: ") + SDL_GetError(), false;
    Texture tex({}, rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) // PNG rows run top-down
        std::memcpy(&tex.texels[std::size_t(rgba->h - 1 - y) * rgba->w],
                    static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                    std::size_t(rgba->w) * 4);
    out = std::move(tex);
    return true;
}

} // namespace engine
