#pragma once
// Edge filter on RGBA texel arrays (texel (x, y) at y * width + x): the alpha
// channel is cut into opaque white and transparent black, then sharpened by a
// 3 x 3 mask over the red channel. Stateless; every call makes its own arrays.
// On such two-valued pictures the sharpening mask gives back every texel as it
// is (checked at compile time over all 512 neighbourhoods), so the filter runs
// as one painting pass at the speed of a copy.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/picture/Texture.h"

namespace VaroLib {

class EdgeDetection {
  public:
    using Texels = engine::TexelBuffer; // 0xAABBGGRR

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
    // The mask's response at one texel whose 3 x 3 neighbourhood (bit dx * 3 + dy
    // set for a texel of 255) is given; a missing neighbour is a clear one.
    static constexpr std::uint8_t ImageProcessingForMask(const Mask& k, unsigned neighbourhood) {
        int sum = 0;
        for (int dx = 0; dx < 3; ++dx)
            for (int dy = 0; dy < 3; ++dy)
                sum += (neighbourhood >> (dx * 3 + dy) & 1u) ? k[dx][dy] * 255 : 0;
        return ConvertBytetoInt(sum);
    }
    // True when, over binarised pictures, the mask answers every texel with the
    // texel itself: then the filter is the binarisation painted opaque grey,
    // which SolelFilter computes in one pass without the sums.
    static constexpr bool MaskKeepsBinaryPictures(const Mask& k) {
        for (unsigned n = 0; n < 512; ++n)
            if (ImageProcessingForMask(k, n) != ((n >> 4 & 1u) ? 255 : 0)) return false;
        return true;
    }
    static constexpr std::uint8_t ConvertBytetoInt(int num) {
        return std::uint8_t(num > 255 ? 255 : num < 0 ? 0 : num);
    }
};

} // namespace VaroLib
