#include "lib/imaging/EdgeDetection.h"

#include "engine/core/Log.h"
#include "lib/imaging/VectorClones.h"

#include <fmt/format.h>

namespace VaroLib {

EdgeDetection::Texels EdgeDetection::GrayConvert(const Texels& in_image) {
    Texels out(in_image.size());
    for (std::size_t i = 0; i < in_image.size(); ++i) out[i] = (in_image[i] >> 24) != 0 ? 0xFFFFFFFFu : 0u;
    return out;
}

VAROLIB_VECTOR_CLONES
void EdgeDetection::BinariseRow(const std::uint32_t* texels, int w, std::uint8_t* padded) {
    for (int x = 0; x < w; ++x) padded[x + 1] = (texels[x] >> 24) != 0 ? 255 : 0; // the red channel GrayConvert leaves
}

VAROLIB_VECTOR_CLONES
void EdgeDetection::ImageProcessingForMask(const std::uint8_t* prev, const std::uint8_t* row, const std::uint8_t* next,
                                           int w, std::uint32_t* out) {
    constexpr Mask k = kSharpen; // a constant, so zero weights cost nothing and the loop vectorises
    for (int x = 0; x < w; ++x) {
        int sum = 0;
        for (int dx = 0; dx < 3; ++dx) sum += k[dx][0] * prev[x + dx] + k[dx][1] * row[x + dx] + k[dx][2] * next[x + dx];
        const std::uint32_t m = ConvertBytetoInt(sum);
        out[x] = m | m << 8 | m << 16 | 0xFF000000u;
    }
}

EdgeDetection::Texels EdgeDetection::SolelFilter(const Texels& in_image, int in_width, int in_height) {
    Texels out(in_image.size(), 0);
    if (in_width <= 0 || in_height <= 0) return out;
    const std::size_t w = std::size_t(in_width), h = std::size_t(in_height);
    if (w * h > in_image.size()) {
        engine::Log::Error(fmt::format("EdgeDetection: {} x {} texels do not fit in a picture of {}", w, h, in_image.size()));
        return out;
    }
    // Rows y - 1, y and y + 1 binarised, in a ring of three; a missing row is
    // all zero. One pass over the picture reads each texel once.
    std::vector<std::uint8_t> buffers(4 * (w + 2), 0);
    auto ring = [&](std::size_t y) { return buffers.data() + (y % 3) * (w + 2); };
    const std::uint8_t* none = buffers.data() + 3 * (w + 2);
    BinariseRow(in_image.data(), in_width, ring(0));
    for (std::size_t y = 0; y < h; ++y) {
        if (y + 1 < h) BinariseRow(in_image.data() + (y + 1) * w, in_width, ring(y + 1));
        const std::uint8_t* prev = y > 0 ? ring(y - 1) : none;
        const std::uint8_t* next = y + 1 < h ? ring(y + 1) : none;
        ImageProcessingForMask(prev, ring(y), next, in_width, out.data() + y * w);
    }
    return out;
}

} // namespace VaroLib
