#include "lib/imaging/EdgeDetection.h"
#include "tests/imaging/ImagingFixture.h"

#include <gtest/gtest.h>

using VaroLib::EdgeDetection;
using namespace imaging_test;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kClear = 0u;

// A w x h picture of `fill` with the texels at `spots` set to `spot`.
engine::TexelBuffer Picture(int w, int h, std::uint32_t fill, std::vector<std::pair<int, int>> spots,
                            std::uint32_t spot) {
    engine::TexelBuffer p(std::size_t(w) * h, fill);
    for (auto [x, y] : spots)
        p[std::size_t(y) * w + x] = spot;
    return p;
}

} // namespace

TEST(EdgeDetection, MatchesThePlainFilterOnRandomPictures) {
    const std::pair<int, int> sizes[] = {{1, 1},  {2, 3},   {3, 1},   {1, 7},
                                         {17, 5}, {255, 4}, {64, 64}, {33, 2}};
    for (auto [w, h] : sizes)
        for (std::size_t extra : {0, 5}) { // texels past w x h are not read and stay clear
            const auto in = RandomTexels(std::size_t(w) * h + extra, std::uint32_t(w * 131 + h));
            EXPECT_EQ(EdgeDetection::SolelFilter(in, w, h), ReferenceSolelFilter(in, w, h))
                << w << " x " << h << " + " << extra;
        }
}

TEST(EdgeDetection, OpaqueTexelsTurnWhiteAndClearOnesBlackBorderIncluded) {
    // One opaque texel in a clear picture stays white, its four neighbours black.
    auto out = EdgeDetection::SolelFilter(Picture(5, 5, kClear, {{2, 2}}, 0xFF000000u), 5, 5);
    EXPECT_EQ(out[2 * 5 + 2], kWhite);
    for (auto [x, y] : {std::pair{1, 2}, {3, 2}, {2, 1}, {2, 3}})
        EXPECT_EQ(out[y * 5 + x], kBlack);
    // One clear texel in an opaque picture stays black, its neighbours white.
    out = EdgeDetection::SolelFilter(Picture(5, 5, 0x80123456u, {{2, 2}}, 0x00FFFFFFu), 5, 5);
    EXPECT_EQ(out[2 * 5 + 2], kBlack);
    for (auto [x, y] : {std::pair{1, 2}, {3, 2}, {2, 1}, {2, 3}})
        EXPECT_EQ(out[y * 5 + x], kWhite);
    // Corners and edges, with neighbours missing, follow the same rule; colour plays no part.
    const auto in = Picture(4, 3, 0xFF000000u, {{0, 0}, {3, 2}, {1, 2}}, 0x00FFFFFFu);
    out = EdgeDetection::SolelFilter(in, 4, 3);
    for (std::size_t i = 0; i < in.size(); ++i)
        EXPECT_EQ(out[i], (in[i] >> 24) ? kWhite : kBlack) << i;
    // A clear picture gives an opaque black one.
    EXPECT_EQ(EdgeDetection::SolelFilter(engine::TexelBuffer(6, 0x00FFFFFFu), 3, 2),
              engine::TexelBuffer(6, kBlack));
}

TEST(EdgeDetection, BadSizesGiveAClearPictureOfTheInputsLength) {
    const auto in = RandomTexels(12, 7);
    for (auto [w, h] : {std::pair{0, 3}, {4, 0}, {-1, 3}, {4, -2}, {5, 3}, {13, 1}})
        EXPECT_EQ(EdgeDetection::SolelFilter(in, w, h), engine::TexelBuffer(12, kClear)) << w << " x " << h;
    EXPECT_TRUE(EdgeDetection::SolelFilter({}, 0, 0).empty());
}

TEST(EdgeDetection, GrayConvertCutsByAlphaAlone) {
    EXPECT_EQ(EdgeDetection::GrayConvert({0x00FFFFFFu, 0x01000000u, 0xFF000000u, 0x00000000u, 0x7F123456u}),
              (engine::TexelBuffer{kClear, kWhite, kWhite, kClear, kWhite}));
}
