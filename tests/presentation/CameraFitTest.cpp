/*
 * Checks that a camera's viewport is cut down and centred so that the picture keeps a target shape
 * on any screen. Ratios are height over width: a taller screen loses height, a wider one loses
 * width. The fitter fits once when it is added and again in the first frame that finds a changed
 * screen size, so tests set the world's size first and then either read the result at once or run
 * a frame. A missing camera, a target side of zero or a screen without area leaves the viewport as
 * it was.
 */
#include "lib/presentation/CameraFit.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

using VaroLib::AspectCamera;

namespace {

struct Screen {
    int width, height;
};

// A camera with the fitter, made on a screen of the given size.
struct FittedCamera {
    // The screen size goes in before the fitter is added, because adding it already fits the
    // viewport and the tests read that result without running a frame. The camera must be on the
    // object by then too.
    explicit FittedCamera(engine::testing::TestWorld& tw, Screen screen) : world(tw.world) {
        world.screenWidth = screen.width;
        world.screenHeight = screen.height;
        engine::GameObject& obj = world.CreateObject("Main Camera");
        camera = &obj.AddComponent<engine::Camera>();
        fitter = &obj.AddComponent<AspectCamera>();
    }
    // Only the world's size changes here. The fitter notices it in the next frame, so call Frame
    // before checking the viewport.
    void Resize(Screen screen) {
        world.screenWidth = screen.width;
        world.screenHeight = screen.height;
    }
    engine::World& world;
    engine::Ref<engine::Camera> camera;
    engine::Ref<AspectCamera> fitter;
};

// The tolerance is far finer than the third decimal at which the fitter cuts its values, so
// rounding instead of cutting would fail.
void ExpectRect(const engine::Rect& r, const engine::Rect& expected) {
    EXPECT_NEAR(r.x, expected.x, 1e-6f);
    EXPECT_NEAR(r.y, expected.y, 1e-6f);
    EXPECT_NEAR(r.width, expected.width, 1e-6f);
    EXPECT_NEAR(r.height, expected.height, 1e-6f);
}

} // namespace

TEST(AspectCamera, FitsTheViewportToTheTargetShape) {
    struct Case {
        Screen screen;
        float ratio;
        engine::Rect viewport;
    };
    // Size and offset are each cut to three decimals. For 1080 x 2340 the height is 1.7787 /
    // 2.1667 = 0.8209, cut to 0.820, and the offset is (1 - 0.8209) / 2 = 0.0895, cut to 0.089.
    // The offset comes from the uncut height; taken from 0.820 it would be 0.090.
    const Case cases[] = {
        {{750, 1334}, 1334.0f / 750.0f, {0, 0, 1, 1}},             // the target itself
        {{1080, 2340}, 2340.0f / 1080.0f, {0, 0.089f, 1, 0.820f}}, // taller: bars above and below
        {{1125, 2202}, 2.0f, {0, 0.055f, 1, 0.889f}},              // counted as exactly 1:2
        {{1536, 2048}, 2048.0f / 1536.0f, {0.125f, 0, 0.749f, 1}}, // wider: bars left and right
        {{1080, 1920}, 1920.0f / 1080.0f, {0, 0, 0.999f, 1}},      // barely wider: offset cuts to 0
        {{2048, 1536}, 0.75f, {0.289f, 0, 0.421f, 1}},             // landscape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width << " x " << c.screen.height);
        engine::testing::TestWorld tw;
        FittedCamera cam(tw, c.screen);
        ExpectRect(cam.camera->rect, c.viewport);
        ExpectRect(cam.fitter->m_Rect, c.viewport);
        EXPECT_EQ(cam.fitter->m_Ratio, c.ratio);
    }
}

TEST(AspectCamera, OnlyTheExactOddScreenCountsAsTwo) {
    // Height comes first, then width. 2202 / 1125 is really about 1.957, and only this exact pair
    // is replaced by 2; swapped sides or one more pixel give the plain quotient.
    EXPECT_EQ(AspectCamera::CheckRatio(2202, 1125), 2.0f);
    EXPECT_EQ(AspectCamera::CheckRatio(1125, 2202), 1125.0f / 2202.0f);
    EXPECT_EQ(AspectCamera::CheckRatio(2203, 1125), 2203.0f / 1125.0f);
}

TEST(AspectCamera, RefitsInTheFirstFrameAfterTheScreenTurns) {
    engine::testing::TestWorld tw;
    FittedCamera cam(tw, {1536, 2048});
    tw.Frame();
    // Nothing refits an unchanged screen: a viewport set by hand stays.
    cam.camera->rect = {0.3f, 0.3f, 0.1f, 0.1f};
    tw.Frame(3);
    ExpectRect(cam.camera->rect, {0.3f, 0.3f, 0.1f, 0.1f});

    cam.Resize({2048, 1536});
    tw.Frame();
    ExpectRect(cam.camera->rect, {0.289f, 0, 0.421f, 1});
    EXPECT_EQ(cam.fitter->m_Ratio, 0.75f);
}

TEST(AspectCamera, SceneTargetDecidesTheShape) {
    engine::testing::TestWorld tw;
    FittedCamera cam(tw, {640, 1136});
    cam.fitter->m_Width = 640;
    cam.fitter->m_Height = 1136;
    // The screen has not changed size, so no frame would pick up the new target. SetAspect must be
    // called by hand with the screen's own ratio.
    cam.fitter->SetAspect(AspectCamera::CheckRatio(1136, 640));
    ExpectRect(cam.camera->rect, {0, 0, 1, 1});
    // The ratios are 1334 / 750 = 1.7787 against 1136 / 640 = 1.775, so the height shrinks to
    // about 0.997 and the width stays full.
    cam.Resize({750, 1334}); // 750 x 1334 is a touch taller than 640 x 1136
    tw.Frame();
    EXPECT_LT(cam.camera->rect.height, 1.0f);
    EXPECT_EQ(cam.camera->rect.width, 1.0f);
}

TEST(AspectCamera, WithoutACameraNothingIsFitted) {
    engine::testing::TestWorld tw;
    AspectCamera& fitter = tw.world.CreateObject("no camera").AddComponent<AspectCamera>();
    tw.Frame();
    // The ratio stays at its initial 0, which tells "never fitted" apart from a fit that happened
    // to fill the screen.
    EXPECT_EQ(fitter.m_Ratio, 0.0f);
    ExpectRect(fitter.m_Rect, {0, 0, 1, 1});
}

TEST(AspectCamera, NonPositiveTargetIsReportedOnceAndLeavesTheViewport) {
    engine::testing::TestWorld tw;
    FittedCamera cam(tw, {750, 1334});
    // The first fit has already succeeded with the default target. The resize is needed as well,
    // since an unchanged screen would never reach the check of the target size.
    cam.fitter->m_Width = 0;
    cam.Resize({1536, 2048});
    tw.Frame(3);
    ExpectRect(cam.camera->rect, {0, 0, 1, 1});
    EXPECT_EQ(
        engine::testing::TestWorld::LogCount(
            "AspectCamera on Main Camera: target size 0 x 1334 is not positive; viewport left as it is"),
        1);
}

TEST(AspectCamera, ScreenWithoutAreaWaitsForARealOne) {
    engine::testing::TestWorld tw;
    // With a width of 0 there is no ratio to work out, so the fitter keeps its initial values and
    // fits once a size with area arrives.
    FittedCamera cam(tw, {0, 0});
    ExpectRect(cam.camera->rect, {0, 0, 1, 1});
    EXPECT_EQ(cam.fitter->m_Ratio, 0.0f);
    cam.Resize({1536, 2048});
    tw.Frame();
    ExpectRect(cam.camera->rect, {0.125f, 0, 0.749f, 1});
}
