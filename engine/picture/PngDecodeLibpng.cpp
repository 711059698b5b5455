// The desktop's PNG decoder: libpng, reading from memory with every limit set.
#include "engine/picture/PngDecode.h"
#include "engine/picture/PngLayout.h"
#include "engine/picture/Texture.h"

#include <cstdio>
#include <cstring>
#include <png.h>
#include <vector>

namespace engine {
namespace {

// Kept for the decoder's callbacks; plain data, so that a long jump past it is harmless.
struct ReadState {
    const std::string* bytes = nullptr;
    std::size_t at = 0;
    char error[200] = "";
    char warning[200] = "";
};

ReadState& StateOf(png_structp png) {
    return *static_cast<ReadState*>(png_get_error_ptr(png));
}

void OnError(png_structp png, png_const_charp message) {
    std::snprintf(StateOf(png).error, sizeof StateOf(png).error, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are not printed: the first is kept for the message should reading fail.
void OnWarning(png_structp png, png_const_charp message) {
    ReadState& state = StateOf(png);
    if (!state.warning[0]) std::snprintf(state.warning, sizeof state.warning, "%s", message);
}

// A read past the end is an error, never a short read to try again.
void OnRead(png_structp png, png_bytep data, png_size_t size) {
    ReadState& state = *static_cast<ReadState*>(png_get_io_ptr(png));
    if (state.bytes->size() - state.at < size) png_error(png, "the file ends inside its image data");
    std::memcpy(data, state.bytes->data() + state.at, size);
    state.at += size;
}

// libpng reports an error by a long jump back into these two; nothing in their frames
// has a destructor to skip.
bool ReadHeader(png_structp png, png_infop info, const PngLimits& limits) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, png_uint_32(limits.maxSide), png_uint_32(limits.maxSide));
    png_set_chunk_cache_max(png, 64);
    png_set_chunk_malloc_max(png, 8u << 20);
    png_set_benign_errors(png, 0); // e.g. image data past the declared size is refused
    // Only the chunks that make the texels are read; text, colour profiles and the rest
    // are skipped unread.
    static const png_byte kKept[] = "tRNS";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kKept, 1);
    png_read_info(png, info);

    const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (depth == 16) png_set_scale_16(png); // rounded, not cut
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparentColour) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !transparentColour)
        png_set_add_alpha(png, 0xffff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool ReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

std::string Refusal(const ReadState& state) {
    std::string why = std::string("cannot be decoded: ") + (state.error[0] ? state.error : "unknown error");
    if (state.warning[0] && std::strcmp(state.warning, state.error) != 0)
        why += std::string(" (after: ") + state.warning + ")";
    return why;
}

} // namespace

bool DecodePng(const std::string& bytes, const PngLimits& limits, Texture& out, std::string& why) {
    PngLayout layout;
    if (!ReadPngLayout(bytes, limits, layout, why)) return false;
    ReadState state;
    state.bytes = &bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(png ? &png : nullptr, nullptr, nullptr);
        return why = "cannot be decoded: out of memory", false;
    }
    png_set_read_fn(png, &state, OnRead);
    bool ok = ReadHeader(png, info, limits);
    if (ok && (png_get_image_width(png, info) != png_uint_32(layout.width) ||
               png_get_image_height(png, info) != png_uint_32(layout.height) ||
               png_get_rowbytes(png, info) != std::size_t(layout.width) * 4)) {
        std::snprintf(state.error, sizeof state.error, "unexpected texel layout");
        ok = false;
    }
    if (ok) {
        Texture tex({}, layout.width, layout.height);
        std::vector<png_bytep> rows(std::size_t(layout.height));
        for (int y = 0; y < layout.height; ++y) // PNG rows run top-down
            rows[std::size_t(y)] =
                reinterpret_cast<png_bytep>(&tex.texels[std::size_t(layout.height - 1 - y) * layout.width]);
        ok = ReadRows(png, rows.data());
        if (ok) out = std::move(tex);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) why = Refusal(state);
    return ok;
}

} // namespace engine
