#include "engine/picture/PngFile.h"

#include "engine/backend/SdlHandles.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/RegularFile.h"
#include "engine/picture/PngDecode.h"
#include "engine/picture/Texture.h"

#include <SDL_image.h>
#include <cstring>
#include <fmt/format.h>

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

bool EncodePng(SDL_Surface* surface, std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->size = BufferSize;
    rw->seek = BufferSeek;
    rw->read = BufferRead;
    rw->write = BufferWrite;
    rw->close = BufferClose;
    rw->hidden.unknown.data1 = &out;
    return IMG_SavePNG_RW(surface, rw, 1) == 0;
}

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
    sdl::Surface surface(
        SDL_CreateRGBSurfaceWithFormat(0, tex.width, tex.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface)
        return error =
                   fmt::format("cannot hold a {} x {} picture: {}", tex.width, tex.height, SDL_GetError()),
               false;
    for (int y = 0; y < tex.height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + std::size_t(y) * surface->pitch,
                    &tex.texels[std::size_t(tex.height - 1 - y) * tex.width], std::size_t(tex.width) * 4);
    out.clear();
    if (!EncodePng(surface.get(), out))
        return error = fmt::format("cannot encode: {}", IMG_GetError()), false;
    return true;
}

bool SavePng(const std::string& path, const Texture& tex, std::string& error) {
    // Encoded in memory, then written whole or not at all.
    std::string png, why;
    if (!EncodePng(tex, png, why)) return error = fmt::format("cannot write '{}': {}", path, why), false;
    return WriteFileAtomically(path, png, error);
}

} // namespace engine
