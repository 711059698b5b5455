// Cameras and sprite renderers drawn by the headless backend, checked by pixels.
#include "tests/render/RenderFixture.h"

#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"

using namespace render_test;

namespace {

class SpriteRenderTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The layer list is shared by the whole program, so it is kept here and put back in
        // TearDown(); otherwise later tests would sort by this list.
        saved_ = engine::SortingLayers();
        // Later names draw over earlier ones: Block covers Board, and Board covers Default.
        engine::SetSortingLayers({"Default", "Board", "Block", "fade"});
    }
    void TearDown() override { engine::SetSortingLayers(saved_); }
    std::vector<std::string> saved_;
};

// "First" and "second" mean the order of creation, which decides when layer and order are both
// equal.
struct OverlapCase {
    const char* what;
    const char* firstLayer;
    int firstOrder;
    const char* secondLayer;
    int secondOrder;
    bool firstOnTop;
};

// GoogleTest finds this by name when it prints a parameter, and so shows the description instead
// of the struct's raw bytes.
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.what;
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SpriteOverlapTest : public SpriteRenderTest, public ::testing::WithParamInterface<OverlapCase> {};

// The layer is compared before the order: Block at -3 covers Board at 9. An unknown layer sorts as
// Default, so even order 50 stays below Board at 0.
TEST_P(SpriteOverlapTest, UpperSortingLayerThenOrderDrawsOnTop) {
    const OverlapCase& c = GetParam();
    AddCamera();
    AddSprite("first", {0, 0}, kRed, c.firstLayer, c.firstOrder);
    AddSprite("second", {0, 0}, kBlue, c.secondLayer, c.secondOrder);
    Draw();
    EXPECT_TRUE(Near(AtWorld(0, 0), c.firstOnTop ? kRed : kBlue)) << c.what;
}

// Tests are named by index because the descriptions hold spaces and commas, which test names may
// not.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteOverlapTest,
    ::testing::Values(OverlapCase{"upper layer made first", "Block", 0, "Board", 5, true},
                      OverlapCase{"upper layer made last", "Board", 9, "Block", -3, false},
                      OverlapCase{"same layer, higher order first", "Board", 2, "Board", 1, true},
                      OverlapCase{"same layer and order: made later on top", "Board", 0, "Board", 0, false},
                      OverlapCase{"unknown layer counts as Default", "NoSuchLayer", 50, "Board", 0, false}),
    [](const auto& info) { return std::to_string(info.index); });

// The square covers x 1.5 to 2.5 and y -1.5 to -0.5, so (2.4, -0.6) is just inside its corner and
// (2.7, -1) just past its side.
TEST_F(SpriteRenderTest, SpriteLandsAtItsWorldPlaceWithTheCameraBackgroundAround) {
    AddCamera();
    AddSprite("block", {2, -1}, kGreen);
    Draw();
    EXPECT_TRUE(Near(AtWorld(2, -1), kGreen));
    EXPECT_TRUE(Near(AtWorld(2.4f, -0.6f), kGreen)); // inside its one-unit square
    EXPECT_TRUE(Near(AtWorld(2.7f, -1), kBackground));
    EXPECT_TRUE(Near(AtWorld(0, 0), kBackground));
}

// A fitted viewport clips what it shows; the bars beside it take the backdrop colour of
// the first camera that clears the screen, and stay black when none does.
TEST_F(SpriteRenderTest, LetterboxedViewportClipsSpritesAndItsBarsTakeTheBackdrop) {
    auto& cam = AddCamera();
    cam.rect = {0, 0.25f, 1, 0.5f}; // the middle half of the screen
    auto& wide = AddSprite("wide", {0, 0}, kRed);
    wide.drawSize = {40, 40}; // far larger than the view
    Draw();
    EXPECT_TRUE(Near(At(100, 100), kRed));
    for (int y : {2, 45, 155, 197})
        EXPECT_TRUE(Near(At(100, y), kBackground)) << "row " << y;
    EXPECT_TRUE(Near(At(100, 52), kRed));
    EXPECT_TRUE(Near(At(100, 147), kRed));

    cam.clearColor = false;
    Draw();
    for (int y : {2, 197})
        EXPECT_TRUE(Near(At(100, y), {0, 0, 0, 1})) << "no camera clears: row " << y;
    EXPECT_TRUE(Near(At(100, 100), kRed));
}

// The square reaches 5 pixels from the centre both ways, so 4 is inside and 7 outside. Were the
// width still scaled at the full screen's 20 pixels per unit, it would reach 10 sideways and the
// check at 7 would fail.
TEST_F(SpriteRenderTest, ViewportKeepsItsAspectSoUnitsStaySquare) {
    auto& cam = AddCamera();
    cam.rect = {0, 0.25f, 1, 0.5f}; // 200 x 100 pixels, 10 units tall: 10 px per unit
    AddSprite("block", {0, 0}, kRed);
    Draw();
    EXPECT_TRUE(Near(At(100 + 4, 100), kRed));
    EXPECT_TRUE(Near(At(100 + 7, 100), kBackground));
    EXPECT_TRUE(Near(At(100, 100 + 4), kRed));
    EXPECT_TRUE(Near(At(100, 100 + 7), kBackground));
}

TEST_F(SpriteRenderTest, CullingMaskHidesObjectsOfOtherLayers) {
    auto& cam = AddCamera();
    // Bit n stands for layer n, so this camera sees every layer but 5.
    cam.cullingMask = ~(1u << 5);
    auto& hidden = AddSprite("ui layer", {-2, 0}, kRed);
    hidden.gameObject().layer = 5;
    AddSprite("default layer", {2, 0}, kBlue);
    Draw();
    EXPECT_TRUE(Near(AtWorld(-2, 0), kBackground));
    EXPECT_TRUE(Near(AtWorld(2, 0), kBlue));
}

// The masks split the sprites: the back camera draws just the red one on layer 0, the front camera
// just the blue one on layer 3. Both stand at the same place, so the colour there shows which
// camera drew last.
TEST_F(SpriteRenderTest, CamerasDrawInDepthOrderAndALaterClearHidesTheEarlier) {
    auto& back = AddCamera("back", 0);
    auto& front = AddCamera("front", 1);
    // Without a clear, the front camera leaves the back camera's background in place where it
    // draws nothing itself.
    front.clearColor = false;
    front.cullingMask = 1u << 3;
    back.cullingMask = 1u;
    AddSprite("seen by back", {-2, 0}, kRed);
    auto& top = AddSprite("seen by front", {-2, 0}, kBlue);
    top.gameObject().layer = 3;
    Draw();
    EXPECT_TRUE(Near(AtWorld(-2, 0), kBlue)); // the front camera drew over the back one
    EXPECT_TRUE(Near(AtWorld(2, 0), kBackground));

    front.clearColor = true;
    front.backgroundColor = kGreen;
    Draw();
    // No sprite stands here, so green can only come from the front camera's clear covering the
    // back one's picture.
    EXPECT_TRUE(Near(AtWorld(2, 0), kGreen));
}

// The bar first reaches 2 units sideways and 0.5 up and down; a quarter turn swaps the two. Each
// pair of probes has one point that only the right shape covers and one that it must leave bare.
TEST_F(SpriteRenderTest, RotationAndScaleShapeTheSprite) {
    AddCamera();
    auto& bar = AddSprite("bar", {0, 0}, kRed);
    bar.transform().localScale = {4, 1, 1}; // 4 x 1 units
    Draw();
    EXPECT_TRUE(Near(AtWorld(1.8f, 0), kRed));
    EXPECT_TRUE(Near(AtWorld(0, 1.5f), kBackground));

    bar.transform().localAngle = 90; // now 1 x 4
    Draw();
    EXPECT_TRUE(Near(AtWorld(0, 1.8f), kRed));
    EXPECT_TRUE(Near(AtWorld(1.8f, 0), kBackground));
}

TEST_F(SpriteRenderTest, PivotPlacesTheSpriteAroundItsObject) {
    AddCamera();
    auto& s = AddSprite("corner pivot", {0, 0}, kRed);
    auto sprite = WhiteSprite();
    // The square now covers 0 to 1 on both axes, so (0.5, 0.5) is its middle and the space down
    // and left of the object is empty.
    sprite->pivot = {0, 0}; // the object stands at the lower-left corner
    s.sprite = sprite;
    Draw();
    EXPECT_TRUE(Near(AtWorld(0.5f, 0.5f), kRed));
    EXPECT_TRUE(Near(AtWorld(-0.5f, -0.5f), kBackground));
}

// Half of full red over half of full blue gives about 128 of each. The layers fix which sprite is
// on top, so the blend does not hang on creation order.
TEST_F(SpriteRenderTest, TintAlphaBlendsOverWhatIsBelow) {
    AddCamera();
    AddSprite("below", {0, 0}, kBlue, "Board");
    AddSprite("half red", {0, 0}, {1, 0, 0, 0.5f}, "Block");
    Draw();
    const Rgba p = AtWorld(0, 0);
    EXPECT_NEAR(p.r, 128, 8);
    EXPECT_NEAR(p.b, 128, 8);
    EXPECT_LT(p.g, 8);
}

// Covers both ways to hide a sprite: switching off its whole object, and switching off the
// renderer alone.
TEST_F(SpriteRenderTest, HiddenOrDisabledRenderersAreNotDrawn) {
    AddCamera();
    auto& inactive = AddSprite("inactive", {-2, 0}, kRed);
    inactive.gameObject().SetActive(false);
    auto& disabled = AddSprite("disabled", {2, 0}, kRed);
    disabled.SetEnabled(false);
    Draw();
    EXPECT_TRUE(Near(AtWorld(-2, 0), kBackground));
    EXPECT_TRUE(Near(AtWorld(2, 0), kBackground));
}

TEST_F(SpriteRenderTest, EditedTexelsShowAfterTheVersionChanges) {
    AddCamera();
    auto& s = AddSprite("pad", {0, 0}, {1, 1, 1, 1});
    Draw();
    EXPECT_TRUE(Near(AtWorld(0, 0), {1, 1, 1, 1}));
    auto& tex = *s.sprite->texture;
    for (auto& t : tex.texels)
        t = engine::PackRGBA(0, 255, 0, 255);
    // Writing into texels directly leaves the version as it was; raising it is what makes the next
    // draw pick up the new picture.
    ++tex.version;
    Draw();
    EXPECT_TRUE(Near(AtWorld(0, 0), kGreen));
}

// A texture that marks the rectangle it changed gets only that rectangle sent;
// the rest of the picture on screen stays as it was, rows the right way up.
TEST_F(SpriteRenderTest, AMarkedRectangleShowsWhereItIsAndTheRestStays) {
    AddCamera();
    auto& s = AddSprite("pad", {0, 0}, {1, 1, 1, 1});
    auto tex = std::make_shared<engine::Texture>("pad", 4, 4);
    std::fill(tex->texels.begin(), tex->texels.end(), engine::PackRGBA(255, 0, 0, 255));
    tex->filterPoint = true;
    // The picture covers -2 to 2 on both axes, so texel (x, y) has its centre at (x - 1.5, y -
    // 1.5): texel (2, 0) is seen at (0.5, -1.5) and texel (0, 3) at (-1.5, 1.5).
    s.sprite = engine::MakeSprite("pad", tex, 1); // four units: one texel a unit
    Draw();
    // Texels behind the backend's back, outside the rectangle marked next: not sent.
    tex->Set(0, 3, engine::PackRGBA(0, 255, 0, 255));
    tex->Set(2, 0, engine::PackRGBA(0, 0, 255, 255));
    tex->Set(3, 0, engine::PackRGBA(0, 0, 255, 255));
    // The numbers are x, y, width and height in texels, with y counted from the bottom row.
    tex->ApplyRect({2, 0, 2, 1}); // the bottom row's right half
    Draw();
    EXPECT_TRUE(Near(AtWorld(0.5f, -1.5f), kBlue));
    EXPECT_TRUE(Near(AtWorld(1.5f, -1.5f), kBlue));
    EXPECT_TRUE(Near(AtWorld(-0.5f, -1.5f), kRed));
    // This is texel (3, 1), right above the marked rectangle; blue here would mean the rectangle
    // landed a row too high.
    EXPECT_TRUE(Near(AtWorld(1.5f, -0.5f), kRed));
    EXPECT_TRUE(Near(AtWorld(-1.5f, 1.5f), kRed)) << "the unmarked texel went up with it";
    tex->Apply(); // a whole change sends everything
    Draw();
    EXPECT_TRUE(Near(AtWorld(-1.5f, 1.5f), kGreen));
}

// An opaque picture is copied rather than blended; translucent texels marked
// in a rectangle later still blend over what is below, as does a faded tint.
TEST_F(SpriteRenderTest, TranslucentTexelsOfAOnceOpaquePictureStillBlend) {
    AddCamera();
    AddSprite("below", {0, 0}, kBlue, "Board");
    // Block lies above Board, so the pad covers the blue sprite, and blue shows through only where
    // the pad blends.
    auto& s = AddSprite("pad", {0, 0}, {1, 1, 1, 1}, "Block");
    auto tex = std::make_shared<engine::Texture>("pad", 4, 4);
    std::fill(tex->texels.begin(), tex->texels.end(), engine::PackRGBA(255, 0, 0, 255));
    tex->filterPoint = true;
    s.sprite = engine::MakeSprite("pad", tex, 4); // one unit, under the blue one
    Draw();
    EXPECT_TRUE(Near(AtWorld(0.1f, 0.1f), kRed));
    // Texel (2, 2) covers 0 to 0.25 on both axes, so the probe at (0.1, 0.1) falls inside it.
    // Alpha 128 lets about half the blue through.
    tex->Set(2, 2, engine::PackRGBA(255, 0, 0, 128));
    tex->ApplyRect({2, 2, 1, 1});
    Draw();
    const Rgba half = AtWorld(0.1f, 0.1f);
    EXPECT_NEAR(half.r, 128, 8);
    EXPECT_NEAR(half.b, 128, 8);
    tex->Set(2, 2, engine::PackRGBA(255, 0, 0, 255));
    tex->Apply(); // opaque again, as a whole
    Draw();
    EXPECT_TRUE(Near(AtWorld(0.1f, 0.1f), kRed));
    // The texels are all opaque now, so only the tint asks for blending; a choice made from the
    // texture alone would hide the blue.
    s.color = {1, 1, 1, 0.5f};
    Draw();
    EXPECT_NEAR(AtWorld(0.1f, 0.1f).b, 128, 8);
}

// At two texels per unit, row 0 fills the lower half of the square, y -0.5 to 0, and row 1 the
// upper half. Point filtering keeps each half one flat colour, so the probes at -0.3 and 0.3 read
// pure red and blue.
TEST_F(SpriteRenderTest, TexelRowZeroIsTheBottomOfThePicture) {
    AddCamera();
    auto& s = AddSprite("two tone", {0, 0}, {1, 1, 1, 1});
    auto tex = std::make_shared<engine::Texture>("two tone", 2, 2);
    tex->Set(0, 0, engine::PackRGBA(255, 0, 0, 255));
    tex->Set(1, 0, engine::PackRGBA(255, 0, 0, 255));
    tex->Set(0, 1, engine::PackRGBA(0, 0, 255, 255));
    tex->Set(1, 1, engine::PackRGBA(0, 0, 255, 255));
    tex->filterPoint = true;
    s.sprite = engine::MakeSprite("two tone", tex, 2);
    Draw();
    EXPECT_TRUE(Near(AtWorld(0, -0.3f), kRed));
    EXPECT_TRUE(Near(AtWorld(0, 0.3f), kBlue));
}

// What is drawn is the machine's business: the warning is said, but kept out of the
// game's log, which a run watched undrawn must reproduce.
TEST_F(SpriteRenderTest, BrokenTextureIsSkippedWithOneWarning) {
    AddCamera();
    auto& s = AddSprite("broken", {0, 0}, kRed);
    s.sprite->texture->texels.resize(3); // fewer texels than 4 x 4
    engine::Log::SetEchoFrom(engine::LogLevel::Warning);
    ::testing::internal::CaptureStderr();
    Draw();
    Draw();
    const std::string said = ::testing::internal::GetCapturedStderr();
    engine::Log::SetEchoFrom(std::nullopt);
    EXPECT_TRUE(Near(AtWorld(0, 0), kBackground));
    EXPECT_EQ(said,
              "[warning] texture 'white' (4x4) is not drawn: its texel count does not match its size\n");
    EXPECT_FALSE(engine::Log::Contains("is not drawn"));
}

// The lower depth makes the offscreen camera draw first, so its target is filled before the screen
// camera shows it. The masks keep the red sprite out of the direct view: red on screen has come
// through the target.
TEST_F(SpriteRenderTest, CameraRendersIntoATargetShownBySprites) {
    auto& offscreen = AddCamera("offscreen", -1);
    offscreen.targetTexture = std::make_shared<engine::Texture>("target", 50, 50);
    offscreen.backgroundColor = kGreen;
    offscreen.cullingMask = 1u << 4;
    auto& screenCam = AddCamera("screen", 0);
    screenCam.cullingMask = 1u;
    auto& shown = AddSprite("shows target", {0, 0}, {1, 1, 1, 1});
    shown.sprite = engine::MakeSprite("target", offscreen.targetTexture, 25); // 2 x 2 units
    auto& inTarget = AddSprite("only in target", {0, 0}, kRed);
    inTarget.gameObject().layer = 4;
    Draw();
    EXPECT_TRUE(Near(AtWorld(0, 0), kRed));         // the target's centre
    // The target gives the red unit square 5 of its 50 pixels, which is 0.2 units on screen, so
    // this point near the corner shows only the target's clear colour.
    EXPECT_TRUE(Near(AtWorld(0.9f, 0.9f), kGreen)); // its background
    EXPECT_TRUE(Near(AtWorld(2, 2), kBackground));  // the screen camera's
}

TEST_F(SpriteRenderTest, AFreshTargetShownMidDrawKeepsTheCameraViewArea) {
    auto& cam = AddCamera();
    cam.rect = {0.5f, 0, 0.5f, 1}; // the right half: 100 x 200 pixels, its centre at x 150
    auto& fresh = AddSprite("shows a new target", {-1, 2}, {1, 1, 1, 1}, "Default", 0);
    fresh.sprite = engine::MakeSprite("new target", engine::MakeRenderTexture(8, 8), 8); // made on this draw
    AddSprite("drawn after it", {0, 0}, kRed, "Default", 1);
    Draw();
    EXPECT_TRUE(Near(At(150, 100), kRed));
    EXPECT_TRUE(Near(At(50, 100), kBackground));  // the left half shows only the backdrop
    EXPECT_TRUE(Near(At(130, 140), kBackground)); // the new target shows as transparent
}

} // namespace
