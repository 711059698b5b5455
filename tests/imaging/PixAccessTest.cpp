// The drawing pad on a 32-texel picture: 3.2 units wide at the origin, two
// screen pixels per texel, texel (16, 16) at the screen's centre.
#include "game/sketch/PixAccess.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/input/PickFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <tuple>

using namespace engine;
using pick_test::PickTest;
using Px = PixAccess::Color32;

namespace {
constexpr int kN = 32;
// Maps a texel to the touch position that hits it: texel (6, 10) gives 100 - 20 = 80 and 100 - 12
// = 88. A move of one texel is therefore two pixels.
glm::vec2 ScreenOfTexel(float x, float y) {
    return {100 + (x - 16) * 2, 100 + (y - 16) * 2};
}
} // namespace

// Builds one pad in the fixture's world. The tests drive it through touches and frames, or call
// Draw and DrawLine and fill m_TouchStock by hand, and then read the buffer and the uploaded
// texture.
class Pad : public PickTest {
  protected:
    // The sprite is in place before the pad is added, but the gesture and the panel can only be
    // set on the pad once it exists. Switching it off and on afterwards makes it enable with both
    // fields filled, and the frame lets it run once before a test touches it.
    PixAccess& Build(int width = kN, int height = kN, bool readable = true) {
        auto& plane = Plane("DrawPlane", {0, 0, 0}, 3.2f, "DrawPlane");
        GameObject& o = plane.gameObject();
        source = std::make_shared<Texture>("paper", width, height);
        std::fill(source->texels.begin(), source->texels.end(), PackRGBA(255, 255, 255, 255));
        source->readable = readable;
        auto& renderer = o.AddComponent<SpriteRenderer>();
        renderer.sprite = MakeSprite("paper", source, 10);
        panel = &tw.world.CreateObject("WaitPanel");
        auto& pad = o.AddComponent<PixAccess>();
        pad.transformGesture = &o.AddComponent<ScreenTransformGesture>();
        pad.m_WaitPanel = panel->ref();
        pad.SetEnabled(false);
        pad.SetEnabled(true);
        tw.Frame();
        return pad;
    }
    // Rows lie one after another, kN texels each, so this index is right only for a picture of the
    // default width.
    static Px At(const PixAccess& pad, int x, int y) { return pad.buffer[std::size_t(x + kN * y)]; }
    // The outline texels are exactly one disc around p (the touch lands near, not on, a texel).
    static bool OneDiscAround(const PixAccess& pad, glm::vec2 p) {
        int inside = 0;
        for (int y = 0; y < kN; ++y)
            for (int x = 0; x < kN; ++x) {
                // The comparison is strict, as in the disc itself: a texel exactly 3 away counts
                // as outside. Every texel of the picture is compared, so a stray mark fails as
                // surely as a gap.
                const bool near = glm::length(p - glm::vec2(x, y)) < 3.0f;
                if ((At(pad, x, y).a == 240) != near) return false;
                inside += near;
            }
        // Without a lower bound, a point far outside and an unmarked buffer would agree on every
        // texel. A whole disc on a texel has 25, so 21 leaves room for a touch slightly off
        // centre.
        return inside >= 21;
    }
    // Alpha tells the states apart: 240 is outline, 255 is opaque picture and 0 is cut away.
    static int CountAlpha(const PixAccess& pad, int alpha) {
        return int(std::count_if(pad.buffer.begin(), pad.buffer.end(), [&](Px p) { return p.a == alpha; }));
    }
    std::shared_ptr<Texture> source;
    GameObject* panel = nullptr;
};

TEST_F(Pad, StartsFromACopyOfTheSourceWithThePanelHiddenAndShowsTheSourceUntilTheFirstUpload) {
    PixAccess& pad = Build();
    EXPECT_TRUE(pad.ready());
    EXPECT_EQ(pad.eXYSIZE, kN);
    EXPECT_EQ(pad.buffer.size(), std::size_t(kN * kN));
    EXPECT_FALSE(panel->activeSelf());
    ASSERT_TRUE(pad.drawTexture);
    EXPECT_TRUE(pad.drawTexture->filterPoint);
    EXPECT_EQ(pad.gameObject().GetComponent<SpriteRenderer>()->sprite->texture, source);
}

TEST_F(Pad, ADiscIsEveryTexelCloserThanThreeAndStaysInsideThePicture) {
    PixAccess& pad = Build();
    pad.Draw({10, 10});
    // With dx * dx + dy * dy below 9, both offsets run from -2 to 2, since even the corner (2, 2)
    // gives 8. That makes 5 x 5 = 25 texels.
    EXPECT_EQ(CountAlpha(pad, 240), 25);
    EXPECT_EQ(At(pad, 12, 12), PixAccess::kOutline);
    EXPECT_EQ(At(pad, 13, 10).a, 255) << "exactly 3 away is outside";
    EXPECT_EQ(At(pad, 12, 8).a, 240);
    // Beside, beyond and on the edge of the picture; a point that is not a number.
    for (glm::vec2 p : {glm::vec2{-10, 5}, glm::vec2{1e30f, -1e30f}, glm::vec2{std::nanf(""), 3}})
        pad.Draw(p);
    EXPECT_EQ(CountAlpha(pad, 240), 25);
    pad.Draw({0, 0});
    // Around (0, 0) only offsets 0 to 2 fall inside, 3 x 3 = 9, and they do not overlap the first
    // disc at columns and rows 8 to 12.
    EXPECT_EQ(CountAlpha(pad, 240), 25 + 9) << "only the quarter disc inside";
}

TEST_F(Pad, ASegmentStampsEveryThreeTexelsFromItsStartButNotItsEnd) {
    PixAccess& pad = Build();
    // A segment of length 2.9 is shorter than the spacing, so DrawLine returns false and stamps
    // nothing, not even at its start.
    EXPECT_FALSE(pad.DrawLine({5, 20}, {7.9f, 20}));
    EXPECT_EQ(CountAlpha(pad, 240), 0);
    EXPECT_TRUE(pad.DrawLine({5, 20}, {12, 20})); // length 7: discs at 5, 8 and 11
    // The disc at 5 reaches column 3, while column 2 is exactly 3 away. In the same way the last
    // disc, at 11, ends at column 13.
    EXPECT_EQ(At(pad, 3, 20).a, 240);
    EXPECT_EQ(At(pad, 2, 20).a, 255);
    EXPECT_EQ(At(pad, 13, 20).a, 240);
    EXPECT_EQ(At(pad, 14, 20).a, 255) << "a disc at the end (12) would reach 14";
}

TEST_F(Pad, StrokesStoreThePointsThatMovedThreeTexelsAndUploadOncePerFrame) {
    PixAccess& pad = Build();
    // Each upload raises the version by one, so differences from this value count the uploads
    // during the stroke.
    const std::uint64_t version = pad.drawTexture->version;
    tw.Down(0, ScreenOfTexel(10, 10));
    tw.Frame();
    EXPECT_TRUE(Log::Contains("Draw Touchを開始した"));
    ASSERT_EQ(pad.m_TouchStock.size(), 1u);
    EXPECT_NEAR(pad.m_TouchStock[0].x, 10, 1e-4f);
    EXPECT_TRUE(OneDiscAround(pad, pad.m_TouchStock[0])) << "the first point stamps one disc";
    EXPECT_EQ(pad.drawTexture->version, version + 1);
    // The first upload also swaps the sprite's texture from the source to the pad's own one.
    EXPECT_EQ(pad.gameObject().GetComponent<SpriteRenderer>()->sprite->texture, pad.drawTexture);
    EXPECT_EQ(pad.drawTexture->Get(10, 10), PackRGBA(0, 0, 0, 240));
    // Two moves of 2 texels: nothing until 4 texels from the stored point.
    for (float x : {12.f, 14.f}) {
        // At 12 the finger is 2 texels from the stored point (10, 10), too near to count. At 14 it
        // is 4 away, because the distance is taken from the last stored point and not from the
        // last frame.
        tw.Move(0, ScreenOfTexel(x, 10));
        tw.Frame();
    }
    ASSERT_EQ(pad.m_TouchStock.size(), 2u);
    EXPECT_NEAR(pad.m_TouchStock[1].x, 14, 1e-4f);
    EXPECT_EQ(pad.drawTexture->version, version + 2) << "the 2-texel frame uploaded nothing";
    tw.Frame(2);
    EXPECT_EQ(pad.m_TouchStock.size(), 2u) << "a finger at rest adds nothing";
    EXPECT_EQ(pad.drawTexture->version, version + 2);
    tw.Up(0);
    tw.Frame();
    EXPECT_TRUE(Log::Contains("Draw Touchを完了した"));
    EXPECT_FALSE(pad.getGesture);
}

TEST_F(Pad, ATouchAfterLiftingJoinsTheLastPointWithAStraightLine) {
    PixAccess& pad = Build();
    tw.Down(0, ScreenOfTexel(6, 16));
    tw.Frame();
    tw.Up(0);
    tw.Frame();
    tw.Down(1, ScreenOfTexel(26, 16));
    tw.Frame();
    EXPECT_EQ(pad.m_TouchStock.size(), 2u);
    // The join is 20 texels long, so discs land at about 6, 9 and so on up to 24, and the last one
    // covers column 25.
    for (int x = 6; x <= 25; ++x)
        EXPECT_EQ(At(pad, x, 16).a, 240) << x;
}

TEST_F(Pad, SomethingInFrontOfThePlanePausesDrawingUntilAMovePassesAgain) {
    PixAccess& pad = Build();
    // The box is 0.4 units wide, 4 texels around the centre, so it covers texel (16, 16) but
    // neither (6, 6) nor (26, 16).
    Box("sticker", {0, 0, -1}, {0.4f, 0.4f, 0.4f}, "Deco");
    tw.Down(0, ScreenOfTexel(6, 6));
    tw.Frame();
    tw.Move(0, ScreenOfTexel(16, 16)); // under the sticker
    tw.Frame();
    // The blocked move stops the gesture and stores nothing, yet the finger never lifts. The next
    // unblocked move alone must resume it, with the earlier point still in the list.
    EXPECT_FALSE(pad.getGesture);
    EXPECT_EQ(pad.m_TouchStock.size(), 1u);
    tw.Move(0, ScreenOfTexel(26, 16));
    tw.Frame();
    EXPECT_TRUE(pad.getGesture);
    EXPECT_EQ(pad.m_TouchStock.size(), 2u);
}

TEST_F(Pad, CutKeepsTheInsideOfTheClosedOutlineWithThePanelShownForTwoFrameEnds) {
    PixAccess& pad = Build();
    // Three sides are drawn here. The fourth, from (6, 26) back to (6, 6), is left to the cut,
    // which needs the stored points to know where the outline starts and ends.
    const std::vector<glm::vec2> corners{{6, 6}, {26, 6}, {26, 26}, {6, 26}};
    pad.Draw(corners[0]);
    pad.m_TouchStock.push_back(corners[0]);
    for (std::size_t i = 1; i < corners.size(); ++i) {
        ASSERT_TRUE(pad.DrawLine(corners[i - 1], corners[i]));
        pad.m_TouchStock.push_back(corners[i]);
    }
    pad.OnClickCut();
    EXPECT_TRUE(panel->activeSelf());
    const RoutineHandle first = pad.m_Cut;
    pad.OnClickCut();
    EXPECT_EQ(pad.m_Cut.id, first.id) << "a second press while one runs starts nothing";
    tw.Frame();
    // The first frame end already empties the points, but the panel stays until the second, when
    // the routine finishes.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(pad.m_TouchStock.empty());
    tw.Frame();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(tw.world.IsRunning(pad.m_Cut));
    EXPECT_EQ(At(pad, 16, 16).a, 255) << "inside";
    EXPECT_EQ(At(pad, 6, 16).a, 240) << "the closing side was drawn";
    // Column 2 is 4 texels left of the outline's centre line, beyond the reach of its discs.
    EXPECT_EQ(At(pad, 2, 16), (Px{255, 255, 255, 0})) << "outside: transparent, colour kept";
    EXPECT_EQ(At(pad, 16, 30).a, 0);
    tw.Frame();
    // The cut changes only the buffer at first, so the texture needs one more frame. Alpha is the
    // top byte of a packed texel.
    EXPECT_EQ(pad.drawTexture->Get(2, 16) >> 24, 0u) << "uploaded by the stroke step after the cut";
}

TEST_F(Pad, CutWithoutTwoPointsClosesNothingAndWithoutOutlineClearsEverything) {
    PixAccess& pad = Build();
    pad.Draw({16, 16});
    pad.m_TouchStock.push_back({16, 16});
    pad.OnClickCut();
    tw.Frame(2);
    EXPECT_EQ(CountAlpha(pad, 240), 25);
    // All 25 outline texels stay and the other 999 are reached from outside. One stored point
    // gives no closing side to draw.
    EXPECT_EQ(CountAlpha(pad, 0), kN * kN - 25) << "a disc has no inside";
    // A plain picture loses everything.
    pad.OnClickClear();
    // Two frames let the clear finish before the cut is pressed, so the cut meets a white picture
    // without outline.
    tw.Frame(2);
    pad.OnClickCut();
    tw.Frame(2);
    EXPECT_EQ(CountAlpha(pad, 0), kN * kN);
}

TEST_F(Pad, ASourceTexelOfAlpha240CountsAsOutline) {
    PixAccess& pad = Build();
    // The colour differs from kOutline on purpose: alpha 240 alone makes a texel outline, and the
    // cut must keep its colour.
    pad.buffer[std::size_t(3 + kN * 3)] = Px{10, 200, 30, 240};
    pad.OnClickCut();
    tw.Frame(2);
    EXPECT_EQ(At(pad, 3, 3), (Px{10, 200, 30, 240}));
    EXPECT_EQ(CountAlpha(pad, 0), kN * kN - 1);
}

TEST_F(Pad, ClearPaintsWhiteAndTheNextTouchStartsANewOutline) {
    PixAccess& pad = Build();
    tw.Down(0, ScreenOfTexel(6, 6));
    tw.Frame();
    tw.Up(0);
    pad.OnClickClear();
    EXPECT_TRUE(panel->activeSelf());
    tw.Frame(2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(pad.m_TouchStock.empty());
    EXPECT_EQ(CountAlpha(pad, 255), kN * kN);
    tw.Down(1, ScreenOfTexel(26, 26));
    tw.Frame();
    // Had the old point at (6, 6) survived, the list would hold two points and a diagonal line
    // would cross the picture.
    ASSERT_EQ(pad.m_TouchStock.size(), 1u);
    EXPECT_TRUE(OneDiscAround(pad, pad.m_TouchStock[0])) << "one disc, no line from the old outline";
}

TEST_F(Pad, APictureThatIsNotSquareOrNotReadableStopsThePadWithOneLine) {
    for (auto [w, h, readable] :
         {std::tuple{32, 16, true}, std::tuple{32, 32, false}, std::tuple{0, 0, true}}) {
        // The log is emptied before Build, so the count below covers this pad alone, including its
        // being switched off and on.
        Log::Clear();
        PixAccess& pad = Build(w, h, readable);
        EXPECT_FALSE(pad.ready());
        int errors = 0;
        for (auto& l : Log::Lines())
            errors += l.level == LogLevel::Error;
        EXPECT_EQ(errors, 1) << w << "x" << h;
        tw.Down(0, ScreenOfTexel(16, 16));
        tw.Frame();
        pad.OnClickCut();
        pad.OnClickClear();
        pad.Draw({1, 1});
        tw.Frame(3);
        EXPECT_TRUE(pad.buffer.empty());
        EXPECT_FALSE(panel->activeSelf());
        tw.Up(0);
        // The next round builds its own plane and panel, so these two must be gone and the finger
        // lifted before it starts.
        tw.world.Destroy(pad.gameObjectRef());
        tw.world.Destroy(panel->ref());
        tw.Frame();
    }
}

// Each upload marks what it sends: the whole picture first and after a clear,
// a stroke's frame only the bounds of its discs. The texture always ends up
// texel for texel the buffer.
TEST_F(Pad, AStrokeFrameSendsTheBoundsOfItsDiscsAndAClearSendsEverything) {
    PixAccess& pad = Build();
    auto sameAsBuffer = [&] {
        // A Color32 and a packed texel are both four bytes in the same order, so the two arrays
        // can be compared as raw memory.
        return std::memcmp(pad.drawTexture->texels.data(), pad.buffer.data(), pad.buffer.size() * 4) == 0;
    };
    TexelRect changed;
    std::uint64_t before = pad.drawTexture->version;
    tw.Down(0, ScreenOfTexel(10, 10));
    tw.Frame();
    // ChangedSince returns false when it can name no smaller rectangle, which means everything has
    // to be sent again.
    EXPECT_FALSE(pad.drawTexture->ChangedSince(before, changed)) << "the first upload is the whole picture";
    EXPECT_TRUE(sameAsBuffer());

    before = pad.drawTexture->version;
    const std::vector<Px> old = pad.buffer;
    tw.Move(0, ScreenOfTexel(20, 10)); // discs along row 10, from 10 to about 19
    tw.Frame();
    ASSERT_TRUE(pad.drawTexture->ChangedSince(before, changed));
    for (int y = 0; y < kN; ++y)
        for (int x = 0; x < kN; ++x)
            if (At(pad, x, y) != old[std::size_t(x + kN * y)]) {
                EXPECT_TRUE(x >= changed.x && x < changed.x + changed.width && y >= changed.y &&
                            y < changed.y + changed.height)
                    << "texel " << x << ", " << y << " changed outside the marked rectangle";
            }
    // Discs at about 10, 13, 16 and 19 span columns 8 to 21 and rows 8 to 12, some 14 x 5 texels.
    // The limits leave slack for a touch slightly off a texel.
    EXPECT_LE(changed.height, 8) << "the discs' rows, not the picture";
    EXPECT_LE(changed.width, 20);
    EXPECT_TRUE(sameAsBuffer());

    tw.Up(0);
    before = pad.drawTexture->version;
    pad.OnClickClear();
    // Two frames finish the clear and the third leaves time for the upload that follows it.
    tw.Frame(3);
    EXPECT_GT(pad.drawTexture->version, before);
    EXPECT_FALSE(pad.drawTexture->ChangedSince(before, changed));
    EXPECT_TRUE(sameAsBuffer());
}
