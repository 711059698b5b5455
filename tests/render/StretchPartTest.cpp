// Part of a stretched picture, worked out on its own, gives the pixels of SDL's whole stretch.
#include "engine/backend/render/StretchPart.h"

#include <gtest/gtest.h>

namespace {

TEST(StretchPart, AnyPartMatchesSdlsWholeStretch) {
    struct Case {
        int srcW, srcH, dstW, dstH;
    };
    // Up and down, odd ratios, the pad's 1024 -> 660, a picture of two texels a side.
    const Case cases[] = {
        {37, 23, 61, 45}, {50, 40, 21, 17}, {1024, 1024, 660, 660}, {2, 2, 9, 7}, {64, 64, 64, 200}};
    unsigned seed = 1;
    for (const Case& c : cases) {
        EXPECT_TRUE(engine::sdl::StretchMatchesSdl(c.srcW, c.srcH, c.dstW, c.dstH, seed++))
            << "bilinear " << c.srcW << "x" << c.srcH << " -> " << c.dstW << "x" << c.dstH;
        EXPECT_TRUE(engine::sdl::NearestMatchesSdl(c.srcW, c.srcH, c.dstW, c.dstH, seed++))
            << "nearest " << c.srcW << "x" << c.srcH << " -> " << c.dstW << "x" << c.dstH;
    }
}

} // namespace
