// The generated pictures: sizes, names, and the features the game relies on.
#include "content/art/Art.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Texels are packed with alpha in the top byte, then blue, green and red in the lowest: opaque red
// is 0xFF0000FF.
int Alpha(const engine::Texture& t, int x, int y) {
    return int(t.Get(x, y) >> 24);
}
int Red(const engine::Texture& t, int x, int y) {
    return int(t.Get(x, y) & 0xFF);
}
int Blue(const engine::Texture& t, int x, int y) {
    return int((t.Get(x, y) >> 16) & 0xFF);
}

struct Picture {
    const char* name;
    int width, height;
};

// GoogleTest finds this by argument type and prints the name in failures instead of the raw bytes
// of the struct.
void PrintTo(const Picture& p, std::ostream* os) {
    *os << p.name;
}

class ArtPictureTest : public ::testing::TestWithParam<Picture> {};

TEST_P(ArtPictureTest, IsDrawnAtItsSizeAndCarriesItsName) {
    const Picture& p = GetParam();
    auto sprite = content::ArtSprite(p.name);
    ASSERT_TRUE(sprite && sprite->texture);
    const engine::Texture& t = *sprite->texture;
    EXPECT_EQ(sprite->name, p.name);
    EXPECT_EQ(t.width, p.width);
    EXPECT_EQ(t.height, p.height);
    ASSERT_EQ(t.texels.size(), std::size_t(p.width) * p.height);
    // At 100 texels per unit a 100-texel cell is one world unit wide and the 1000-texel board is
    // ten.
    EXPECT_EQ(sprite->pixelsPerUnit, 100);
    int visible = 0;
    // Alpha up to 20 of 255 counts as invisible. More than a tenth of the texels must be above it:
    // over 1000 for a 100 x 100 picture.
    for (auto v : t.texels)
        visible += (v >> 24) > 20;
    EXPECT_GT(visible, p.width * p.height / 10) << "hardly anything visible";
    // Compares pointers, so an equal picture drawn a second time would fail.
    EXPECT_EQ(content::ArtSprite(p.name), sprite) << "drawn once and cached";
}

// Picture names double as test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Names, ArtPictureTest,
                         ::testing::Values(Picture{"1_frame", 100, 100}, Picture{"5_frame", 100, 100},
                                           Picture{"select_frame", 100, 100}, Picture{"warning", 100, 100},
                                           Picture{"danger", 100, 100}, Picture{"rotate_hint", 120, 120},
                                           Picture{"board", 1000, 1000}, Picture{"board_cell", 100, 100},
                                           Picture{"spawn_area", 100, 100}, Picture{"free_area", 100, 100},
                                           Picture{"line_flash", 1000, 200}, Picture{"panel", 256, 256},
                                           Picture{"button", 256, 96}, Picture{"rank_0", 300, 300},
                                           Picture{"rank_1", 300, 300}, Picture{"rank_2", 300, 300},
                                           Picture{"tutorial_0", 600, 400}, Picture{"tutorial_1", 600, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArtTest, UnknownNameGivesAWhiteUnitSquareNamedAfterIt) {
    auto sprite = content::ArtSprite("not_drawn_yet");
    EXPECT_EQ(sprite->name, "not_drawn_yet");
    EXPECT_EQ(sprite->worldSize(), glm::vec2(1, 1));
    for (auto v : sprite->texture->texels)
        EXPECT_EQ(v, 0xFFFFFFFFu);
    EXPECT_EQ(content::ArtSprite("white")->worldSize(), glm::vec2(1, 1));
}

TEST(ArtTest, BlockCellsHaveOneColourPerWeightAndShowTheirDigit) {
    // These references own nothing: they rely on ArtSprite keeping the picture after the returned
    // pointer is gone.
    const auto& light = *content::ArtSprite("1_frame")->texture;
    const auto& heavy = *content::ArtSprite("5_frame")->texture;
    // The body colour, beside the digit.
    EXPECT_NE(light.Get(20, 50), heavy.Get(20, 50));
    // The digit is white on the cell: "1" has its stroke in the middle column, "5" does not.
    auto whiteAt = [](const engine::Texture& t, int x, int y) {
        // Red and blue must both be high, so a cell colour strong in only one of them doesn't pass
        // for white.
        return Red(t, x, y) > 230 && Blue(t, x, y) > 230;
    };
    EXPECT_TRUE(whiteAt(light, 50, 40));
    EXPECT_FALSE(whiteAt(heavy, 50, 40));
    EXPECT_TRUE(whiteAt(heavy, 50, 50)); // the middle bar of the 5
    EXPECT_FALSE(whiteAt(light, 40, 50));
    // A weight that is not a digit still gets a coloured cell.
    const auto& letter = *content::ArtSprite("A_frame")->texture;
    EXPECT_EQ(letter.width, 100);
    EXPECT_GT(Alpha(letter, 50, 50), 200);
}

TEST(ArtTest, RoundedPicturesLeaveTheirCornersClear) {
    for (const char* name : {"1_frame", "select_frame", "board", "panel", "button", "danger"}) {
        const auto& t = *content::ArtSprite(name)->texture;
        // The limit is 40 rather than 0, which leaves room for a faint soft edge in the corner.
        EXPECT_LT(Alpha(t, 0, 0), 40) << name;
        EXPECT_LT(Alpha(t, t.width - 1, t.height - 1), 40) << name;
    }
}

TEST(ArtTest, HighlightAndFlashLetTheBlockShowThrough) {
    const auto& frame = *content::ArtSprite("select_frame")->texture;
    // The centre must be fully clear and the border at x = 4 nearly solid, so the frame marks a
    // block without hiding it.
    EXPECT_EQ(Alpha(frame, 50, 50), 0);
    EXPECT_GT(Alpha(frame, 4, 50), 200);
    const auto& flash = *content::ArtSprite("line_flash")->texture;
    // The picture is 1000 x 200, so (500, 100) is its middle. The flash must be weaker both near
    // the long edge, at y = 20, and near the end, at x = 5.
    EXPECT_GT(Alpha(flash, 500, 100), Alpha(flash, 500, 20));
    EXPECT_GT(Alpha(flash, 500, 100), Alpha(flash, 5, 100));
}

} // namespace

// A window draws pictures on a worker while the game asks for them: every thread
// must get the one picture of a name, drawn once.
TEST(ArtTest, ThreadsAskingAtOnceShareOnePicturePerName) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back("shared_by_threads_" + std::to_string(i));
    names.push_back("7_frame"); // a drawn picture too, not only stand-ins
    // Sized before any thread starts and not resized later. Each thread appends only to its own
    // inner vector, so no lock is needed.
    std::vector<std::vector<std::shared_ptr<engine::Sprite>>> got(6);
    std::vector<std::thread> threads;
    // `t` is captured by value because the loop changes it while threads run. The vectors are
    // captured by reference and must outlive the threads.
    for (std::size_t t = 0; t < got.size(); ++t)
        threads.emplace_back([&, t] {
            // Thread t starts at name t and steps by t + 1: thread 2 asks for 2, 5, 8 and so on.
            // There are 41 names, a prime number, so each step from 1 to 6 visits every name once.
            // With 42 names, steps 2, 3 and 6 would repeat some and miss others.
            for (std::size_t i = 0; i < names.size(); ++i) // each thread in its own order
                got[t].push_back(content::ArtSprite(names[(i * (t + 1) + t) % names.size()]));
        });
    // All threads must be finished before `got` is read below.
    for (auto& th : threads)
        th.join();
    for (std::size_t t = 0; t < got.size(); ++t)
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Must use the same formula as the threads, or results would be compared with the
            // wrong names.
            const std::string& name = names[(i * (t + 1) + t) % names.size()];
            ASSERT_TRUE(got[t][i]) << name;
            EXPECT_EQ(got[t][i], content::ArtSprite(name)) << name << " from thread " << t;
        }
}
