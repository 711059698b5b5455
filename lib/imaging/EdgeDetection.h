#pragma once
// Edge filter on RGBA texel arrays (texel (x, y) at y * width + x): the alpha
// channel is cut into opaque white and transparent black, then sharpened by a
// 3 x 3 mask over the red channel. Stateless; every call makes its own arrays.
#include <array>
#include <cstdint>
#include <vector>

namespace VaroLib {

class EdgeDetection {
public:
    using Texels = std::vector<std::uint32_t>; // 0xAABBGGRR

    // An opaque grey picture of the same length: the mask's response to
    // GrayConvert(in_image), clamped to 0..255, in r, g and b. Only the first
    // in_width x in_height texels are read and written (the rest stay 0); a
    // size of 0 or less, or one larger than the array, gives all 0.
    static Texels SolelFilter(const Texels& in_image, int in_width, int in_height);
    // Alpha not 0 gives opaque white, alpha 0 transparent black; colour plays no part.
    static Texels GrayConvert(const Texels& in_image);

    // A 3 x 3 mask of whole numbers, [dx + 1][dy + 1] weighing texel (x + dx, y + dy).
    // Whole weights make integer sums equal to the double sums exactly.
    using Mask = std::array<std::array<int, 3>, 3>;
    static constexpr Mask kSharpen{{{0, -1, 0}, {-1, 5, -1}, {0, -1, 0}}};

private:
    // One output row of the mask over three binarised rows (0 or 255 per
    // texel, one zero on each side so border texels see nothing beyond them),
    // packed as opaque grey texels.
    static void ImageProcessingForMask(const std::uint8_t* prev, const std::uint8_t* row, const std::uint8_t* next,
                                       int w, std::uint32_t* out);
    static void BinariseRow(const std::uint32_t* texels, int w, std::uint8_t* padded);
    static constexpr std::uint8_t ConvertBytetoInt(int num) { return std::uint8_t(num > 255 ? 255 : num < 0 ? 0 : num); }
};

} // namespace VaroLib
