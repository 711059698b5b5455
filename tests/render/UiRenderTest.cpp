// UI canvases drawn over the cameras: images, rounded rectangles and text.
#include "tests/render/RenderFixture.h"

using namespace render_test;

namespace {

// A 375 x 667 screen: the canvas scale is one half of the 750 x 1334 reference.
class UiRenderTest : public RenderTest {
  protected:
    UiRenderTest() : RenderTest(375, 667) {}

    // Position and size are in canvas units, so both are halved on the screen, and the position
    // counts from the centre, near pixel (187, 333). The object is returned so that a test can
    // still change its pivot, scale or image before drawing.
    engine::GameObject& AddImage(engine::Canvas& canvas, const std::string& name, glm::vec2 at,
                                 glm::vec2 size, engine::Color color) {
        auto& obj = tw.world.CreateObject(name, canvas.gameObjectRef());
        obj.transform().localPosition = {at.x, at.y, 0};
        obj.AddComponent<engine::UIRect>().size = size;
        obj.AddComponent<engine::UIImage>().color = color;
        return obj;
    }

    // The text starts out white because BrightColumns and the alignment test look for red above
    // 128; a test that sets another colour has to count pixels its own way.
    engine::UIText& AddText(engine::Canvas& canvas, const std::string& text, glm::vec2 at, glm::vec2 size) {
        auto& obj = tw.world.CreateObject("label", canvas.gameObjectRef());
        obj.transform().localPosition = {at.x, at.y, 0};
        obj.AddComponent<engine::UIRect>().size = size;
        auto& t = obj.AddComponent<engine::UIText>();
        t.text = text;
        t.color = {1, 1, 1, 1};
        return t;
    }

    // Columns of the screen that hold a bright pixel between two rows.
    int BrightColumns(int y0, int y1) const {
        // The row range is half open: y1 itself is not looked at.
        int columns = 0;
        for (int x = 0; x < frame.width; ++x)
            for (int y = y0; y < y1; ++y)
                if (At(x, y).r > 128) {
                    ++columns;
                    // One bright pixel settles the column; going on would count it again.
                    break;
                }
        return columns;
    }
};

TEST_F(UiRenderTest, CanvasDrawsOverEveryCamera) {
    AddCamera();
    AddSprite("sprite", {0, 0}, kRed, "Default", 1000);
    auto& canvas = AddCanvas();
    AddImage(canvas, "panel", {0, 0}, {200, 200}, kBlue); // 100 x 100 pixels at the centre
    Draw();
    EXPECT_TRUE(Near(At(187, 333), kBlue));
    // The panel reaches 50 pixels from the centre, so 60 pixels out the camera's picture must
    // still show.
    EXPECT_TRUE(Near(At(187 + 60, 333), kBackground));
}

TEST_F(UiRenderTest, CanvasesDrawInSortingOrderAndChildrenOverParents) {
    auto& high = AddCanvas("high");
    // The higher canvas is made first, so drawing in order of creation would put it underneath and
    // fail the test.
    high.sortingOrder = 5;
    AddImage(high, "high panel", {0, 0}, {100, 100}, kGreen);
    auto& low = AddCanvas("low");
    auto& parent = AddImage(low, "parent", {0, 0}, {300, 300}, kRed);
    auto& child = tw.world.CreateObject("child", parent.ref());
    // The offset is 50 pixels from the parent's centre. The child then covers 35 to 65 pixels
    // right of it, inside the parent's 75 and clear of the green panel's 25, so each probe below
    // meets a different top layer.
    child.transform().localPosition = {100, 0, 0};
    child.AddComponent<engine::UIRect>().size = {60, 60};
    child.AddComponent<engine::UIImage>().color = kBlue;
    Draw();
    EXPECT_TRUE(Near(At(187, 333), kGreen));     // the higher canvas on top
    EXPECT_TRUE(Near(At(187 + 50, 333), kBlue)); // the child over its parent
    EXPECT_TRUE(Near(At(187 - 50, 333), kRed));
}

TEST_F(UiRenderTest, TimeBarShrinksTowardsItsPivotWithTheXScale) {
    auto& canvas = AddCanvas();
    auto& bar = AddImage(canvas, "time bar", {-300, 0}, {600, 40}, kGreen); // 300 x 20 pixels
    // With the pivot at the left edge, the position fixes that edge at about x 37, and the bar
    // runs to about 337.
    bar.GetComponent<engine::UIRect>()->pivot = {0, 0.5f};
    Draw();
    EXPECT_TRUE(Near(At(187 + 140, 333), kGreen));
    // Half the width leaves about x 37 to 187. A bar shrinking about its middle would instead
    // cover 112 to 262 and miss the first probe below.
    bar.transform().localScale = {0.5f, 1, 1};
    Draw();
    EXPECT_TRUE(Near(At(187 - 140, 333), kGreen)); // the left end stays
    EXPECT_TRUE(Near(At(187 - 10, 333), kGreen));
    EXPECT_TRUE(Near(At(187 + 10, 333), {0, 0, 0, 1}));
}

TEST_F(UiRenderTest, RoundedRectangleCutsItsCorners) {
    auto& canvas = AddCanvas();
    auto& panel = AddImage(canvas, "rounded", {0, 0}, {200, 200}, kRed); // 100 px square, radius 20 px
    panel.GetComponent<engine::UIImage>()->cornerRadius = 40;
    Draw();
    EXPECT_TRUE(Near(At(187, 333), kRed));
    EXPECT_TRUE(Near(At(187 - 48, 333), kRed));              // edge middle
    // The corner's arc is centred 30 pixels in from the middle on both axes. The probe lies 18
    // pixels beyond that on each, about 25 away, which is outside the radius of 20.
    EXPECT_TRUE(Near(At(187 - 48, 333 - 48), {0, 0, 0, 1})); // corner cut off
}

TEST_F(UiRenderTest, ImageSpriteIsStretchedAndTinted) {
    auto& canvas = AddCanvas();
    auto& img = AddImage(canvas, "picture", {0, 0}, {100, 100}, {0, 1, 0, 1});
    img.GetComponent<engine::UIImage>()->sprite = WhiteSprite("pic", 2);
    Draw();
    // The rectangle is 50 pixels square, so this point is close to its corner and shows that the
    // sprite fills it; 30 pixels out is past its edge.
    EXPECT_TRUE(Near(At(187 + 20, 333 + 20), kGreen));
    EXPECT_TRUE(Near(At(187 + 30, 333), {0, 0, 0, 1}));
}

TEST_F(UiRenderTest, TextDrawsGlyphPixelsInItsColourInsideItsRect) {
    auto& canvas = AddCanvas();
    auto& t = AddText(canvas, "STAGE1", {0, 0}, {600, 100});
    t.color = kRed;
    t.fontSize = 60;
    Draw();
    int red = 0, outside = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const Rgba p = At(x, y);
            // Skips the black background and the faint edges of the glyphs.
            if (p.r < 100) continue;
            const bool inRect = x >= 187 - 150 && x <= 187 + 150 && y >= 333 - 25 && y <= 333 + 25;
            (inRect ? red : outside)++;
            EXPECT_LT(p.g, 80); // glyphs in the label colour, not white
        }
    // Without this an empty picture would pass, since nothing would lie outside the rectangle
    // either.
    EXPECT_GT(red, 100);
    EXPECT_EQ(outside, 0);
}

TEST_F(UiRenderTest, TextIsRasterisedAtTheSizeItIsShown) {
    auto& canvas = AddCanvas();
    auto& t = AddText(canvas, "0123456789", {0, 0}, {700, 100});
    t.fontSize = 40;
    Draw();
    const int half = BrightColumns(300, 366);
    t.fontSize = 80;
    Draw();
    const int full = BrightColumns(300, 366);
    EXPECT_GT(half, 40);
    // With 60 columns at the small size, 105 to 135 would be accepted at the large one.
    EXPECT_NEAR(double(full) / half, 2.0, 0.25); // glyphs are drawn anew, twice as wide
}

struct AlignCase {
    engine::TextAlign align;
    int expectLeft, expectRight; // rough horizontal extent of the ink on the 375-pixel screen
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second test base
// class beside the one UiRenderTest already has.
class TextAlignTest : public UiRenderTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, InkSitsOnTheAlignedSideOfTheRect) {
    auto& canvas = AddCanvas();
    auto& t = AddText(canvas, "ab", {0, 0}, {600, 80}); // rect x 37..337
    t.align = GetParam().align;
    Draw();
    // Both start beyond the opposite end, so the first bright pixel sets them, and hi stays at -1
    // when there is no ink.
    int lo = frame.width, hi = -1;
    for (int x = 0; x < frame.width; ++x)
        for (int y = 313; y < 353; ++y)
            if (At(x, y).r > 128) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    ASSERT_GE(hi, 0) << "no text drawn";
    // The expected left ends are about 140 pixels apart, so a tolerance of 30 cannot take one
    // alignment for another.
    EXPECT_NEAR(lo, GetParam().expectLeft, 30);
    EXPECT_NEAR(hi, GetParam().expectRight, 30);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextAlignTest,
                         ::testing::Values(AlignCase{engine::TextAlign::Left, 37, 60},
                                           AlignCase{engine::TextAlign::Center, 176, 198},
                                           AlignCase{engine::TextAlign::Right, 314, 337}));

TEST_F(UiRenderTest, InactiveBranchesAndEmptyTextDrawNothing) {
    auto& canvas = AddCanvas();
    auto& parent = AddImage(canvas, "hidden parent", {0, 0}, {200, 200}, kRed);
    auto& child = tw.world.CreateObject("child", parent.ref());
    child.AddComponent<engine::UIRect>();
    child.AddComponent<engine::UIImage>().color = kBlue;
    // Only the parent is switched off; the child's own flag is untouched, so it must disappear
    // through its parent.
    parent.SetActive(false);
    AddText(canvas, "", {0, 200}, {200, 100});
    Draw();
    // Every seventh pixel is enough to hit a 100-pixel panel many times over.
    for (int y = 0; y < frame.height; y += 7)
        for (int x = 0; x < frame.width; x += 7)
            ASSERT_TRUE(Near(At(x, y), {0, 0, 0, 1})) << x << "," << y;
}

} // namespace
