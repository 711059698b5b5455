/*
 * Checks the packed icon file field by field against the ICO layout, and the drawn icons texel by
 * texel for opacity, colour and the area their blocks cover. The packing test follows the offsets
 * stored in the file to find each picture, as a reader of the format would. The drawing tests take
 * a texel as a 32-bit word with red in the lowest byte and alpha in the highest.
 */
#include "web/icons/IcoFile.h"
#include "web/icons/IconArt.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <set>

namespace {

// Builds the number lowest byte first, so the bytes 00 01 give 256. The count may be at most 4,
// the width of the result. The cast to an unsigned byte comes first because a signed char of 0xFF
// would otherwise widen to 0xFFFFFFFF and spoil the higher bytes. A read past the end throws from
// at().
std::uint32_t ReadLE(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i)
        v |= std::uint32_t(std::uint8_t(bytes.at(at + i))) << (8 * i);
    return v;
}

TEST(IcoFile, DirectoryPointsAtEachPngInOrder) {
    const std::vector<icons::IcoImage> images{{16, "png-16"}, {32, "png-of-32"}, {256, "p256"}};
    const std::string ico = icons::PackIco(images);
    // A 6-byte header, three 16-byte entries and payloads of 6, 9 and 4 bytes make 73, with no
    // padding between them.
    ASSERT_EQ(ico.size(), 6 + 3 * 16 + 6 + 9 + 4);
    // The header is three 16-bit words: a reserved 0, the type 1 for icons, and the number of
    // images.
    EXPECT_EQ(ReadLE(ico, 0, 2), 0u);
    EXPECT_EQ(ReadLE(ico, 2, 2), 1u);
    EXPECT_EQ(ReadLE(ico, 4, 2), 3u);
    const std::uint32_t widths[] = {16, 32, 0}; // 0 stands for 256
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Entries start at 6, 22 and 38.
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(ReadLE(ico, entry, 1), widths[i]);
        EXPECT_EQ(ReadLE(ico, entry + 1, 1), widths[i]);
        EXPECT_EQ(ReadLE(ico, entry + 6, 2), 32u);
        // The offset counts from the start of the file, not from the end of the directory.
        const std::uint32_t size = ReadLE(ico, entry + 8, 4), offset = ReadLE(ico, entry + 12, 4);
        EXPECT_EQ(ico.substr(offset, size), images[i].png);
    }
}

TEST(IcoFile, RefusesWhatItCannotDescribe) {
    // An empty string is the refusal. A side of 0 has to be refused because the stored byte 0
    // already means 256, and 257 does not fit the byte at all.
    EXPECT_EQ(icons::PackIco({}), "");
    EXPECT_EQ(icons::PackIco({{257, "png"}}), "");
    EXPECT_EQ(icons::PackIco({{0, "png"}}), "");
    EXPECT_EQ(icons::PackIco({{16, ""}}), "");
}

TEST(IconArt, DrawnOpaqueBoardWithColouredBlocksAtEverySize) {
    for (int size : {16, 48, 512}) {
        SCOPED_TRACE(size);
        const engine::Texture icon = icons::DrawIcon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        EXPECT_EQ(icon.Get(size / 2, size / 2) >> 24, 0xFFu) << "the middle is covered";
        // Below half opaque rather than fully clear, which leaves room for a softened edge.
        EXPECT_LT(icon.Get(0, 0) >> 24, 0x80u) << "the corners are rounded off";
        std::set<std::uint32_t> colours(icon.texels.begin(), icon.texels.end());
        EXPECT_GT(colours.size(), 20u) << "blocks of several weights, not one flat square";
    }
}

// A launcher may cut the maskable icon to any shape that holds the safe circle: the whole
// square is opaque board, and no block reaches outside the circle.
TEST(IconArt, MaskableIconFillsTheSquareAndKeepsTheBlocksInTheSafeZone) {
    for (int size : {192, 512}) {
        SCOPED_TRACE(size);
        const engine::Texture icon = icons::DrawMaskableIcon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        const float safe = icons::kMaskableSafeRadius * float(size);
        // Whatever fails these bounds counts as a block. The bounds are ranges, so the board may
        // vary in shade, and asking for more blue than red rules out dark greys.
        const auto isBoard = [](std::uint32_t texel) {
            const int r = int(texel & 0xFF), g = int((texel >> 8) & 0xFF), b = int((texel >> 16) & 0xFF);
            return r < 60 && g < 75 && b < 120 && b > r; // the board's deep blues
        };
        int outsideBlocks = 0, insideBlocks = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::uint32_t texel = icon.Get(x, y);
                ASSERT_EQ(texel >> 24, 0xFFu) << "opaque at " << x << ", " << y;
                // Measures from the texel's centre: at size 192, columns 95 and 96 lie at -0.5 and
                // +0.5, so the circle is symmetric.
                const float dx = float(x) + 0.5f - size / 2.0f, dy = float(y) + 0.5f - size / 2.0f;
                const bool inside = dx * dx + dy * dy <= safe * safe;
                (inside ? insideBlocks : outsideBlocks) += !isBoard(texel);
            }
        EXPECT_EQ(outsideBlocks, 0) << "block pixels outside the safe zone";
        // Without this an empty board would pass. At size 192 more than 4608 of the 36864 texels
        // must belong to blocks.
        EXPECT_GT(insideBlocks, size * size / 8) << "the blocks are there";
    }
}

} // namespace
