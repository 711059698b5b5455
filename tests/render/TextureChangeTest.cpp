// What a texture tells a backend about its changes since a version it holds:
// the union of the rectangles marked since, cut to the picture, or "all" when
// a whole change came between or the history does not reach back that far.
#include "engine/picture/Texture.h"

#include <gtest/gtest.h>

#include <functional>

using engine::TexelRect;
using engine::Texture;

namespace {

struct ChangeCase {
    const char* what;
    // Runs after the held version is read, so everything it does counts as a change since then.
    std::function<void(Texture&)> edit; // made on a fresh 16 x 8 texture at version 1
    // The expected return of ChangedSince. When false, the rectangle below is not compared and its
    // {} is only a filler.
    bool known;
    TexelRect changed;
};

class TextureChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(TextureChanges, ReportTheRectanglesSinceAVersion) {
    const ChangeCase& c = GetParam();
    Texture tex("t", 16, 8);
    const std::uint64_t held = tex.version;
    c.edit(tex);
    // No case expects these values, so returning true without writing the rectangle fails, even
    // when nothing changed.
    TexelRect changed{-1, -1, -1, -1};
    EXPECT_EQ(tex.ChangedSince(held, changed), c.known) << c.what;
    if (c.known) {
        EXPECT_EQ(changed, c.changed) << c.what;
    }
}

// Cases are named by index, since their descriptions hold spaces, which gtest does not allow in
// test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureChanges,
    ::testing::Values(ChangeCase{"nothing since", [](Texture&) {}, true, {}},
                      ChangeCase{"one rectangle",
                                 [](Texture& t) {
                                     t.ApplyRect({2, 3, 4, 2});
                                 },
                                 true,
                                 {2, 3, 4, 2}},
                      ChangeCase{"two, as their union",
                                 [](Texture& t) {
                                     t.ApplyRect({2, 3, 4, 2});
                                     // Columns 2..5 and 10 span 2 to 10, nine wide; rows 3..4 and
                                     // 0 span 0 to 4, five high. The union also covers texels
                                     // neither rectangle marked.
                                     t.ApplyRect({10, 0, 1, 1});
                                 },
                                 true,
                                 {2, 0, 9, 5}},
                      ChangeCase{"cut to the picture",
                                 [](Texture& t) {
                                     // Columns -5..24 are cut to 0..15 and rows 6..14 to 6..7,
                                     // leaving 16 x 2.
                                     t.ApplyRect({-5, 6, 30, 9});
                                 },
                                 true,
                                 {0, 6, 16, 2}},
                      ChangeCase{"outside the picture: nothing to send",
                                 [](Texture& t) {
                                     // Starts past both edges, so nothing is left after the cut;
                                     // the answer is still known, just empty.
                                     t.ApplyRect({20, 20, 4, 4});
                                 },
                                 true,
                                 {}},
                      ChangeCase{"a whole change between",
                                 [](Texture& t) {
                                     t.ApplyRect({2, 3, 4, 2});
                                     // The rectangle marked afterwards does not cover this change,
                                     // so reporting it alone would leave the holder with stale
                                     // texels.
                                     t.Apply();
                                     t.ApplyRect({2, 3, 4, 2});
                                 },
                                 false,
                                 {}},
                      ChangeCase{"a version bumped by hand", [](Texture& t) { ++t.version; }, false, {}},
                      ChangeCase{"more rectangles than are kept",
                                 [](Texture& t) {
                                     // The number of marks matters, not their area: all nine name
                                     // the same texel, yet the oldest is no longer remembered, so
                                     // the union since the held version can't be given.
                                     for (int i = 0; i < 9; ++i)
                                         t.ApplyRect({0, 0, 1, 1});
                                 },
                                 false,
                                 {}}),
    [](const auto& info) { return std::to_string(info.index); });

// A holder may ask with a version this texture has not reached; no history leads there, so the
// answer is false rather than "nothing changed".
TEST(TextureChanges, AVersionAheadOfTheTextureIsNotKnown) {
    Texture tex("t", 4, 4);
    tex.ApplyRect({0, 0, 1, 1});
    TexelRect changed;
    EXPECT_FALSE(tex.ChangedSince(tex.version + 3, changed));
}

} // namespace
