// Pictures from outside: the header is checked before any texels exist, damaged files
// are refused at once with one message, and every standard kind of PNG decodes to the
// same texels as an independent decoder.
#include "engine/picture/PngDecode.h"
#include "engine/picture/PngFile.h"
#include "engine/picture/Texture.h"
#include "tests/app/BallastRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(BALLAST_SOURCE_DIR) / "tests" / "data";

// A file that can't be opened gives an empty string rather than an error, so callers check the
// size before using the bytes.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes the most significant byte first, the order of PNG lengths, sizes and CRCs and of the zlib
// checksum: 4 becomes 00 00 00 04.
void PutU32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        s += char((v >> shift) & 0xff);
}

// Works bit by bit without a table. `0u - (c & 1)` is all ones when the low bit is set and zero
// otherwise, so the polynomial is mixed in without a branch.
std::uint32_t Crc32(const std::string& s) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return ~c;
}

// The length counts the body alone, while the CRC covers type and body. An empty body, as in IEND,
// still makes 12 bytes: length, type and CRC.
std::string Chunk(const std::string& type, const std::string& body) {
    std::string s;
    PutU32(s, std::uint32_t(body.size()));
    s += type + body;
    PutU32(s, Crc32(type + body));
    return s;
}

// A zlib stream of stored (uncompressed) blocks holding `raw`.
std::string Stored(const std::string& raw) {
    std::string z = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    // A stored block has a 16-bit length, so 65535 bytes is the most it can hold. `at == 0` lets
    // empty input still produce the one final block a stream needs. The 4100 x 4100 grey picture
    // below has 4100 * 4101 = 16814100 raw bytes and takes 257 blocks.
    for (std::size_t at = 0; at == 0 || at < raw.size(); at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        // Bit 0 marks the last block. The type bits above it stay zero, which means stored, so the
        // length starts on the next whole byte.
        z += char(at + n >= raw.size() ? 1 : 0);
        // Length and its ones' complement go low byte first, unlike the checksum that ends the
        // stream.
        z += char(n & 0xff);
        z += char(n >> 8);
        z += char(~n & 0xff);
        z += char((~n >> 8) & 0xff);
        z += raw.substr(at, n);
    }
    // Adler-32 of the uncompressed bytes. Reducing at every step keeps both sums below 65521, so
    // they fit the two 16-bit halves joined below.
    for (unsigned char c : raw)
        a = (a + c) % 65521, b = (b + a) % 65521;
    PutU32(z, b << 16 | a);
    return z;
}

// A PNG declaring `w` x `h` texels of `colorType` at `depth` bits, its image data `raw`
// (filter bytes included).
std::string Png(std::uint32_t w, std::uint32_t h, const std::string& raw, int colorType = 6, int depth = 8) {
    std::string header;
    PutU32(header, w);
    PutU32(header, h);
    header += char(depth);
    header += char(colorType);
    // Compression, filter and interlace method, all 0. They complete the 13-byte IHDR body, so
    // signature and header chunk together take 8 + 25 = 33 bytes.
    header += std::string(3, '\0');
    return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header) + Chunk("IDAT", Stored(raw)) + Chunk("IEND", "");
}

// Rows of RGBA8 texels, each with filter byte 0, every texel `texel`.
std::string Rows(int w, int h, const std::string& texel = std::string("\x10\x20\x30\xff", 4)) {
    // The row starts with its filter byte, and `texel` may be of any length: one byte per texel
    // gives the rows of an 8-bit grey picture.
    std::string row(1, '\0');
    for (int x = 0; x < w; ++x)
        row += texel;
    std::string raw;
    for (int y = 0; y < h; ++y)
        raw += row;
    return raw;
}

TEST(PngDecode, AGoodPictureIsReadBottomRowFirst) {
    std::string raw = Rows(3, 2);
    // Index 0 is the filter byte, so 1 is the red of the first texel. PNG stores the top row
    // first, and the texture counts y from the bottom, so this texel is expected at (0, 1).
    raw[1] = 'R'; // the top row's first texel
    engine::Texture tex;
    std::string why;
    ASSERT_TRUE(engine::DecodePng(Png(3, 2, raw), {}, tex, why)) << why;
    ASSERT_EQ(tex.width, 3);
    ASSERT_EQ(tex.height, 2);
    EXPECT_EQ(tex.Get(0, 1), engine::PackRGBA('R', 0x20, 0x30, 0xff));
    EXPECT_EQ(tex.Get(0, 0), engine::PackRGBA(0x10, 0x20, 0x30, 0xff));
}

TEST(PngDecode, DamagedOrOversizedFilesAreRefusedWithOneMessage) {
    const std::string good = Png(4, 4, Rows(4, 4));
    const std::string iend = Chunk("IEND", "");
    struct Case {
        const char* what;
        std::string bytes;
        engine::PngLimits limits;
        std::string message;
    };
    // Most size cases carry a single texel of data, so the message shows whether the header or the
    // data was judged first. 46341 squared is 2147488281, just beyond a signed 32-bit int. 40 x 30
    // is 1200 texels: the side fits 64 but the count exceeds 1000. The cut file loses IEND, the 4
    // CRC bytes of IDAT and 5 bytes of its data. Offset 33 is the end of IHDR, where the overlong
    // chunk is put.
    const Case cases[] = {
        {"larger than any texture", Png(65535, 65535, Rows(1, 1)), {}, "declares a 65535 x 65535 picture"},
        {"just past the texel limit", Png(46341, 46341, Rows(1, 1)), {}, "declares a 46341 x 46341 picture"},
        {"the largest side, too many texels", Png(16384, 16384, Rows(1, 1)), {}, "declares a 16384 x 16384"},
        {"within the limits, but no data for it", Png(8000, 8000, Rows(1, 1)), {}, "holds only"},
        {"a side of zero", Png(0, 4, Rows(1, 1)), {}, "declares a 0 x 4 picture"},
        {"wider than the caller allows",
         Png(40, 30, Rows(40, 30)),
         {32, 1 << 26},
         "declares a 40 x 30 picture"},
        {"more texels than the caller allows", Png(40, 30, Rows(40, 30)), {64, 1000}, "declares a 40 x 30"},
        {"an unknown colour type", Png(4, 4, Rows(4, 4), 5), {}, "unknown format"},
        {"a depth its colour type has not", Png(4, 4, Rows(4, 4), 6, 4), {}, "unknown format"},
        {"data inflating past its size", Png(4, 4, Rows(4, 40)), {}, "Too much image data"},
        {"data ending early", Png(4, 4, Rows(4, 2)), {}, "Not enough image data"},
        {"cut inside a chunk",
         good.substr(0, good.size() - iend.size() - 9),
         {},
         "cut short inside its 'IDAT'"},
        {"no end chunk", good.substr(0, good.size() - iend.size()), {}, "before its end chunk"},
        {"a chunk longer than the file",
         good.substr(0, 33) + Chunk("tEXt", "a").replace(0, 4, "\x3f\xff\xff\xff"),
         {},
         "cut short inside its 'tEXt' chunk of 1073741823 bytes"},
        {"no header", std::string("\x89PNG\r\n\x1a\n", 8) + iend, {}, "has no PNG header"},
        {"not a PNG", "GIF89a", {}, "is not a PNG file"},
    };
    for (const Case& c : cases) {
        engine::Texture tex;
        std::string why;
        // Each capture must be ended by GetCapturedStderr before the next round starts another.
        testing::internal::CaptureStderr();
        const bool ok = engine::DecodePng(c.bytes, c.limits, tex, why);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what; // the decoder prints nothing itself
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(why.find(c.message), std::string::npos) << c.what << ": " << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << c.what << ": " << why;
        // A refused picture must leave no texels behind, even when the fault shows only while
        // inflating.
        EXPECT_TRUE(tex.texels.empty()) << c.what;
    }
}

// Either outcome passes. What counts is that the decoder returns, prints nothing itself and, when
// it refuses, gives one line that starts with the quoted path.
TEST(PngDecode, LibpngCrashersAreRefusedOrReadQuietly) {
    int files = 0;
    for (const auto& e : fs::directory_iterator(kData / "png-crashers")) {
        if (e.path().extension() != ".png") continue;
        ++files;
        engine::Texture tex;
        std::string error;
        testing::internal::CaptureStderr();
        const bool ok = engine::LoadPng(e.path().string(), tex, error);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << e.path();
        if (ok) continue;
        EXPECT_TRUE(error.starts_with("'" + e.path().string() + "' ")) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // Without this count, a folder with no .png files would pass without testing anything.
    EXPECT_GT(files, 0) << "no pictures in " << kData / "png-crashers";
}

TEST(PngDecode, EveryKindOfPngMatchesTheReferenceDecoder) {
    const fs::path suite = kData / "pngsuite";
    // The process id keeps test processes running at the same time out of each other's output.
    const fs::path out = fs::temp_directory_path() / ("ballast-png-reference-" + std::to_string(getpid()));
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string cmd = "python3 '" +
                            (fs::path(BALLAST_SOURCE_DIR) / "tests/picture/png_reference.py").string() +
                            "' '" + out.string() + "' '" + suite.string() + "'/*.png";
    // Stops here if the script fails, because every comparison below reads a file it should have
    // written.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    int files = 0;
    for (const auto& e : fs::directory_iterator(suite)) {
        if (e.path().extension() != ".png") continue;
        ++files;
        const std::string name = e.path().stem().string();
        const std::string want = ReadBytes(out / (name + ".rgba"));
        // Also catches a missing output file, which ReadBytes returns as empty, before the two
        // size fields are copied out of it.
        ASSERT_GE(want.size(), 8u) << name;
        std::uint32_t w = 0, h = 0;
        std::memcpy(&w, want.data(), 4);
        std::memcpy(&h, want.data() + 4, 4);
        engine::Texture tex;
        std::string error;
        ASSERT_TRUE(engine::LoadPng(e.path().string(), tex, error)) << error;
        ASSERT_EQ(tex.width, int(w)) << name;
        ASSERT_EQ(tex.height, int(h)) << name;
        int wrong = 0;
        std::string first;
        for (int y = 0; y < tex.height; ++y)
            for (int x = 0; x < tex.width; ++x) {
                // Texels follow the 8 size bytes, 4 bytes each, row by row: in a picture 32 wide,
                // (1, 2) starts at 8 + 4 * 65 = 268.
                const auto* p = reinterpret_cast<const unsigned char*>(want.data() + 8 + 4 * (y * w + x));
                const std::uint32_t texel = tex.Get(x, tex.height - 1 - y); // the reference runs top-down
                if (texel == engine::PackRGBA(p[0], p[1], p[2], p[3])) continue;
                // Counts every mismatch but describes only the first, so one bad picture gives one
                // readable failure.
                if (wrong++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): got " +
                            std::to_string(texel) + ", want " +
                            std::to_string(engine::PackRGBA(p[0], p[1], p[2], p[3]));
            }
        EXPECT_EQ(wrong, 0) << name << " first at " << first;
    }
    EXPECT_GT(files, 0) << "no pictures in " << suite;
    fs::remove_all(out);
}

class PngCommand : public runtest::BallastRun {};

TEST_F(PngCommand, ScalingRefusesASourceBeyondItsLimitsFromTheHeader) {
    // 4100 x 4100 grey texels: within what bilinear scaling reads, beyond point sampling's source limit.
    const std::string png = Png(4100, 4100, Rows(4100, 4100, "\x7f"), 0);
    const fs::path in = File("in.png", png);
    const std::string out = " '" + (dir_ / "out.png").string() + "'";
    runtest::RunResult r = Run("image scale point 10x10 '" + in.string() + "'" + out);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("declares a 4100 x 4100 picture"), std::string::npos) << r.stderrText;
    // The same file must pass here, which shows that the refusal above came from the point
    // scaler's limit and not from the picture.
    r = Run("image scale bilinear 10x10 '" + in.string() + "'" + out);
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
}

} // namespace
