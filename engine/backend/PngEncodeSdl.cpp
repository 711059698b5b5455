// The web build's PNG encoder: SDL2_image as built for the browser (the page's build
// takes it, with PngDecodeSdl.cpp, into the picture library; see CMakeLists.txt).
#include "engine/backend/SdlHandles.h"
#include "engine/picture/PngEncode.h"

#include <SDL_image.h>
#include <cstring>

namespace engine {
namespace {

// PNG bytes gathered in memory behind SDL's stream interface.
std::string& BufferOf(SDL_RWops* rw) {
    return *static_cast<std::string*>(rw->hidden.unknown.data1);
}
Sint64 SDLCALL BufferSize(SDL_RWops* rw) {
    return Sint64(BufferOf(rw).size());
}
Sint64 SDLCALL BufferSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only asking where the end is: the encoder writes straight through.
    return offset == 0 && whence != RW_SEEK_SET ? Sint64(BufferOf(rw).size()) : -1;
}
size_t SDLCALL BufferRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}
size_t SDLCALL BufferWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    BufferOf(rw).append(static_cast<const char*>(data), size * count);
    return count;
}
int SDLCALL BufferClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

bool EncodePngRows(const std::uint8_t* top, std::ptrdiff_t stride, int width, int height, std::string& out,
                   std::string& why) {
    if (!top || width < 1 || height < 1) return why = "the picture has no texels", false;
    sdl::Surface surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return why = std::string("cannot hold the picture: ") + SDL_GetError(), false;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + std::size_t(y) * surface->pitch,
                    top + std::ptrdiff_t(y) * stride, std::size_t(width) * 4);
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return why = std::string("cannot encode: ") + SDL_GetError(), false;
    std::string png;
    rw->size = BufferSize;
    rw->seek = BufferSeek;
    rw->read = BufferRead;
    rw->write = BufferWrite;
    rw->close = BufferClose;
    rw->hidden.unknown.data1 = &png;
    if (IMG_SavePNG_RW(surface.get(), rw, 1) != 0) return why = IMG_GetError(), false;
    out = std::move(png);
    return true;
}

} // namespace engine
