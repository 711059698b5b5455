// Drawing only the part of a frame that changed gives the very pixels of drawing it whole.
#include "content/Content.h"
#include "engine/backend/SdlBackend.h"
#include "engine/backend/render/FrameDamage.h"
#include "engine/core/World.h"
#include "engine/picture/Texture.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "tests/flow/FlowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using engine::sdl::DrawStep;
using engine::sdl::PixelRect;

// Every frame drawn twice: by a backend that draws what changed, and whole by another.
class DamageDraw : public ::testing::Test {
  protected:
    // Both backends are headless and of the same size, so their captured frames can be compared
    // texel by texel. A backend that fails to open stops the test here, because gtest skips the
    // body after a fatal failure in SetUp.
    void SetUp() override {
        for (auto* b : {&byParts, &whole}) {
            *b = std::make_unique<engine::SdlBackend>(
                engine::BackendOptions{.headless = true, .width = 750, .height = 1334});
            ASSERT_TRUE((*b)->ok()) << (*b)->error();
            (*b)->PumpEvents(tw.world);
        }
        // One world feeds both backends within the same frame, so a difference in pixels comes
        // from the drawing and not from the state drawn. RedrawWhole is asked for before each
        // Render, which keeps the second picture a full redraw every time.
        tw.world.onRender = [this](engine::World& w) {
            byParts->Render(w);
            whole->RedrawWhole();
            whole->Render(w);
        };
        // Cameras rendered by hand go to both backends too; otherwise a texture filled this way
        // would differ between the two pictures.
        tw.world.onRenderCamera = [this](engine::World& w, engine::Camera& c) {
            byParts->RenderCamera(w, c);
            whole->RenderCamera(w, c);
        };
        content::RegisterScenes(tw.world);
    }

    // One frame, then both pictures compared.
    void Frame() {
        tw.Frame();
        std::string why;
        // A failed capture leaves only this helper, before the frame is counted; the test itself
        // goes on.
        ASSERT_TRUE(byParts->CaptureFrame(a, why)) << why;
        ASSERT_TRUE(whole->CaptureFrame(b, why)) << why;
        ++frames;
        const engine::SdlBackend::DrawnPart part = byParts->LastDrawn();
        // A frame in which nothing was drawn has zero width and does not count, so the tests'
        // closing checks prove that partial drawing really took place.
        if (!part.whole && part.width > 0) ++drawnByParts;
        std::size_t differing = 0;
        // Each unequal texel adds one. The loop runs to the size of a and indexes b with it, which
        // relies on both captures having equal dimensions.
        for (std::size_t i = 0; i < a.texels.size(); ++i)
            differing += a.texels[i] != b.texels[i];
        EXPECT_EQ(differing, 0u) << "frame " << frames << ", drawn " << (part.whole ? "whole" : "by parts")
                                 << " at " << part.x << "," << part.y << " " << part.width << "x"
                                 << part.height;
    }
    // Needs a main camera, so a scene must have been loaded and run before this is called.
    glm::vec2 Screen(glm::vec2 world) const {
        const glm::vec3 s = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }

    engine::testing::TestWorld tw;
    std::unique_ptr<engine::SdlBackend> byParts, whole;
    engine::Texture a, b;
    int frames = 0, drawnByParts = 0;
};

TEST_F(DamageDraw, ADragOnTheSketchPadAndItsCutMatchWholeFrames) {
    tw.world.LoadSceneAsync("Sketch");
    for (int i = 0; i < 5; ++i)
        Frame();
    // Round the paper's middle, over its edge and the sticker, then CUT.
    tw.Down(0, Screen({0, 0.9f}));
    Frame();
    // 49 moves close the ellipse: i = 0 and i = 48 both give about (2.9, 0.9), and i = 12 gives
    // the top at (0, 4.0). A frame after each move makes every stretch of the stroke a comparison
    // of its own.
    for (int i = 0; i <= 48; ++i) {
        const float t = float(i) / 48 * 6.2832f;
        tw.Move(0, Screen({2.9f * std::cos(t), 0.9f + 3.1f * std::sin(t)}));
        Frame();
    }
    tw.Up(0);
    Frame();
    tw.world.Send("DrawPlane", "OnClickCut");
    for (int i = 0; i < 6; ++i)
        Frame();
    // The test runs 5 + 1 + 49 + 1 + 6 = 62 frames, so about half must have been partial.
    EXPECT_GT(drawnByParts, 30) << "the strokes were drawn as parts of the frame";
}

// The stage's clock and labels change every frame; the result draws a camera into a
// texture by hand.
TEST_F(DamageDraw, TheTitleAStageInPlayAndTheResultMatchWholeFrames) {
    tw.world.LoadSceneAsync("Title");
    for (int i = 0; i < 30; ++i)
        Frame();
    tw.world.LoadSceneAsync("Stage02");
    for (int i = 0; i < 90; ++i)
        Frame();
    tw.world.LoadSceneAsync("Result");
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_GT(drawnByParts, 0);
}

// The damage of two drawing lists, case by case, on a 100 x 100 target.
TEST(FrameDamage, CoversWhatChangedAndNothingWhenNothingDid) {
    const PixelRect target{0, 0, 100, 100};
    DrawStep picture;
    picture.texture = 7;
    picture.version = 1;
    picture.source = {0, 0, 200, 200};
    picture.x = 10, picture.y = 10, picture.w = 50, picture.h = 50; // a quarter of a texel a pixel
    picture.view = target;
    DrawStep fill;
    fill.kind = DrawStep::Kind::Fill;
    fill.w = 100, fill.h = 100;
    fill.view = target;
    const auto changedAt = [](PixelRect texels) {
        return [texels](std::uint64_t, std::uint64_t from, std::uint64_t to) -> std::optional<PixelRect> {
            // Only the step from version 1 to 2 is known. An empty rectangle means that no texel
            // changed, while nullopt means that the change cannot be told.
            if (from == 1 && to == 2) return texels;
            return std::nullopt;
        };
    };
    const auto noChange = changedAt({});
    const auto notKnown = [](std::uint64_t, std::uint64_t, std::uint64_t) -> std::optional<PixelRect> {
        return std::nullopt;
    };
    DrawStep newer = picture;
    newer.version = 2;
    DrawStep moved = picture;
    moved.x = 30;
    DrawStep unknown = picture;
    // Texture 0 stands for no known identity, so even two equal lists must damage the picture's
    // place.
    unknown.texture = 0;
    DrawStep turned = picture;
    turned.angle = 45;
    DrawStep turnedNewer = turned;
    turnedNewer.version = 2;
    struct Case {
        const char* what;
        std::vector<DrawStep> before, now;
        engine::sdl::ChangedTexels changed;
        std::optional<PixelRect> damage;
    };
    // Four texels fall on one pixel, so texel 100 lands at 10 + 100 / 4 = 35 and texel 120 at 40.
    // A texel (0.25) and 2 pixels of margin give 32.75 to 42.25, rounded outwards to 32 and 43:
    // width 11. The turned picture has its centre at 35 and a radius of 25 * sqrt(2), about 35.4;
    // with the margin it spans -2.4 to 72.4, which is clipped to the target and rounded to 0 and
    // 73.
    const Case cases[] = {
        {"the same list", {fill, picture}, {fill, picture}, noChange, PixelRect{}},
        {"texels 100..119 x 40..59 changed: pixels 35..40 x 20..25, a texel and 2 pixels around",
         {fill, picture},
         {fill, newer},
         changedAt({100, 40, 20, 20}),
         PixelRect{32, 17, 11, 11}},
        {"a change outside the part drawn", {picture}, {newer}, changedAt({0, 0, 0, 0}), PixelRect{}},
        {"a change not known: the whole picture", {picture}, {newer}, notKnown, PixelRect{8, 8, 54, 54}},
        {"moved: where it was and where it is",
         {fill, picture},
         {fill, moved},
         noChange,
         PixelRect{8, 8, 74, 54}},
        {"a picture of unknown identity: always its place",
         {unknown},
         {unknown},
         noChange,
         PixelRect{8, 8, 54, 54}},
        {"turned: the circle it turns in",
         {turned},
         {turnedNewer},
         changedAt({100, 40, 20, 20}),
         PixelRect{0, 0, 73, 73}},
        {"one step more: not known", {fill}, {fill, picture}, noChange, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::sdl::FrameDamage(c.before, c.now, c.changed, target), c.damage) << c.what;
}

} // namespace
