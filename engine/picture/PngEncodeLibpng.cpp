// The desktop's PNG encoder: libpng, writing into memory.
#include "engine/picture/PngEncode.h"

#include <cstdio>
#include <png.h>
#include <vector>

namespace engine {
namespace {

// Kept for the encoder's callbacks; plain data apart from the output, which a long
// jump leaves as it is.
struct WriteState {
    std::string* out = nullptr;
    char error[200] = "";
};

void OnError(png_structp png, png_const_charp message) {
    auto& state = *static_cast<WriteState*>(png_get_error_ptr(png));
    std::snprintf(state.error, sizeof state.error, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, png_size_t size) {
    static_cast<WriteState*>(png_get_io_ptr(png))->out->append(reinterpret_cast<const char*>(data), size);
}

void OnFlush(png_structp) {}

// libpng reports an error by a long jump back into this one; nothing in its frame has a
// destructor to skip.
bool WriteImage(png_structp png, png_infop info, int width, int height, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool EncodePngRows(const std::uint8_t* top, std::ptrdiff_t stride, int width, int height, std::string& out,
                   std::string& why) {
    if (!top || width < 1 || height < 1) return why = "the picture has no texels", false;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[std::size_t(y)] = const_cast<png_bytep>(top + std::ptrdiff_t(y) * stride);
    WriteState state;
    std::string png;
    state.out = &png;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (!info) {
        png_destroy_write_struct(writer ? &writer : nullptr, nullptr);
        return why = "out of memory", false;
    }
    png_set_write_fn(writer, &state, OnWrite, OnFlush);
    const bool ok = WriteImage(writer, info, width, height, rows.data());
    png_destroy_write_struct(&writer, &info);
    if (!ok) return why = state.error[0] ? state.error : "unknown error", false;
    out = std::move(png);
    return true;
}

} // namespace engine
