// The render-texture components: target sizes, what the cameras and the UI
// raw image are given, and (through the software renderer) what the screen shows.
#include "engine/render/RenderTexture.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/UI.h"
#include "engine/render/UIRawImage.h"
#include "engine/testing/TestWorld.h"
#include "lib/presentation/CreateRenderTexture.h"
#include "lib/presentation/CreateRenderTexture2.h"
#include "tests/render/RenderFixture.h"

#include <gtest/gtest.h>

#include <functional>

using VaroLib::CreateRenderTexture;
using VaroLib::CreateRenderTexture2;

namespace {

// Builds one object with a component of type T, set up by `setUp` before it wakes,
// as scene data would be.
template <class T> T& Make(engine::World& w, std::function<void(engine::GameObject&, T&)> setUp) {
    // Filled in by the builder below, which Instantiate calls before it returns. The reference
    // handed back points to an object the world owns, so it is good only until that object is
    // destroyed.
    T* made = nullptr;
    engine::Template t{"holder", [&](engine::World& world) -> engine::GameObject& {
                           engine::GameObject& o = world.CreateObject("holder");
                           made = &o.AddComponent<T>();
                           // Runs inside the builder, before the object wakes. The component reads
                           // its settings when it wakes, so values set after Make returns would
                           // come too late for the first target.
                           setUp(o, *made);
                           return o;
                       }};
    w.Instantiate(t);
    return *made;
}

engine::Camera& AddCamera(engine::World& w, const std::string& name) {
    return w.CreateObject(name).AddComponent<engine::Camera>();
}

struct Output {
    bool fullScreen;
    int divScale;
    int width, height; // set in the scene (used when not full screen)
    int targetWidth, targetHeight;
    float rectWidth, rectHeight;
};

} // namespace

TEST(CreateRenderTexture, TargetIsTheOutputSizeDividedAndTheImageTheOutputSize) {
    // The division drops the remainder: 1000 / 3 gives 333, while the image on the screen keeps
    // the full 1000. Only the target shrinks, never the area it is shown on.
    const Output cases[] = {
        {true, 2, 0, 0, 540, 1170, 1080, 2340},       // a 1080 x 2340 screen at half size
        {false, 3, 1000, 1500, 333, 500, 1000, 1500}, // truncating division
        {false, 1, 640, 1136, 640, 1136, 640, 1136},  // the initial output size
    };
    for (const Output& c : cases) {
        SCOPED_TRACE(testing::Message() << "full screen " << c.fullScreen << ", divisor " << c.divScale);
        engine::testing::TestWorld tw;
        // The same tall screen is used for each case, so the cases that are not full screen also
        // show that the screen size is ignored.
        tw.world.screenWidth = 1080;
        tw.world.screenHeight = 2340;
        engine::Camera& a = AddCamera(tw.world, "a");
        engine::Camera& b = AddCamera(tw.world, "b");
        auto& canvas = tw.world.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        auto& shown = tw.world.CreateObject("Shown", canvas.ref());
        auto& rect = shown.AddComponent<engine::UIRect>();
        auto& raw = shown.AddComponent<engine::UIRawImage>();
        auto& crt = Make<CreateRenderTexture>(tw.world, [&](engine::GameObject&, CreateRenderTexture& r) {
            r.m_RenderCameras = {&a, &b};
            r.m_UIRawImage = &raw;
            r.m_UIRawRect = &rect;
            r.m_FullScreen = c.fullScreen;
            r.m_DivScale = c.divScale;
            // In full-screen mode the size comes from the world's screen, so the zeros in that
            // case are never handed over.
            if (!c.fullScreen) {
                r.m_ScreenWidth = c.width;
                r.m_ScreenHeight = c.height;
            }
        });
        // Everything from here to the frame is checked without running one: waking alone makes the
        // target and hands it to the cameras and the image.
        ASSERT_TRUE(crt.m_RenderTexture);
        EXPECT_EQ(crt.m_RenderTexture->width, c.targetWidth);
        EXPECT_EQ(crt.m_RenderTexture->height, c.targetHeight);
        EXPECT_EQ(crt.m_RenderTexture->name, "CreateRenderTexture");
        EXPECT_EQ(crt.m_RenderTexture->depthBits, 24);
        EXPECT_EQ(crt.m_RenderTexture->format, engine::RenderTextureFormat::ARGB32);
        EXPECT_EQ(rect.size, glm::vec2(c.rectWidth, c.rectHeight));
        EXPECT_EQ(raw.texture, crt.m_RenderTexture);
        EXPECT_EQ(a.targetTexture, crt.m_RenderTexture);
        EXPECT_EQ(b.targetTexture, crt.m_RenderTexture);
        // Every frame puts the output size back.
        rect.size = {1, 1};
        tw.Frame();
        EXPECT_EQ(rect.size, glm::vec2(c.rectWidth, c.rectHeight));
    }
}

TEST(CreateRenderTexture, WithoutUiOrCamerasItOnlyMakesTheTarget) {
    engine::testing::TestWorld tw;
    // The camera list is empty and both UI pointers are unset. Two frames run as well, because the
    // size of the image is written each frame and must be skipped when there is none.
    auto& crt = Make<CreateRenderTexture>(
        tw.world, [](engine::GameObject&, CreateRenderTexture& r) { r.m_FullScreen = false; });
    tw.Frame(2);
    ASSERT_TRUE(crt.m_RenderTexture);
    EXPECT_EQ(crt.m_RenderTexture->width, 640);
    EXPECT_EQ(crt.m_RenderTexture->height, 1136);
}

TEST(CreateRenderTexture, DivisorBelowOneCountsAsOneWithAWarning) {
    engine::testing::TestWorld tw;
    auto& crt = Make<CreateRenderTexture>(
        tw.world, [](engine::GameObject&, CreateRenderTexture& r) { r.m_DivScale = 0; });
    ASSERT_TRUE(crt.m_RenderTexture);
    // 750 is the test screen's width, as the component is full screen unless told otherwise; its
    // own initial width is 640. Divided by 1 it stays whole.
    EXPECT_EQ(crt.m_RenderTexture->width, 750);
    EXPECT_TRUE(tw.Logged("CreateRenderTexture: m_DivScale 0 is below 1; 1 is used"));
}

TEST(CreateRenderTexture, DestroyingItReleasesTheTargetAndTheCamerasDrawToTheScreen) {
    engine::testing::TestWorld tw;
    engine::Camera& cam = AddCamera(tw.world, "cam");
    auto& raw = tw.world.CreateObject("raw").AddComponent<engine::UIRawImage>();
    auto& crt = Make<CreateRenderTexture>(tw.world, [&](engine::GameObject&, CreateRenderTexture& r) {
        r.m_RenderCameras = {&cam};
        r.m_UIRawImage = &raw;
    });
    // A weak pointer, so the test does not keep the target alive. It expires only if the
    // component, the camera and the raw image have all let go of it.
    std::weak_ptr<engine::RenderTexture> target = crt.m_RenderTexture;
    // `crt` refers to a component of the destroyed object and must not be used after the next
    // frame.
    engine::Destroy(crt.gameObjectRef());
    tw.Frame();
    EXPECT_TRUE(target.expired());
    EXPECT_FALSE(cam.targetTexture);
    EXPECT_FALSE(raw.texture);
}

TEST(CreateRenderTexture2, KeepsTheInitialOutputSizeUnlessFullScreen) {
    engine::testing::TestWorld tw;
    // Differs from the component's initial 750 x 1334, so that the two sources of the size can be
    // told apart.
    tw.world.screenWidth = 1080;
    tw.world.screenHeight = 2340;
    auto& fixed = Make<CreateRenderTexture2>(tw.world, [](engine::GameObject&, CreateRenderTexture2& r) {
        r.m_FullScreen = false;
        r.m_DivScale = 2;
    });
    EXPECT_EQ(fixed.m_ScreenWidth, 750);
    EXPECT_EQ(fixed.m_ScreenHeight, 1334);
    EXPECT_FALSE(fixed.m_RenderTexture) << "nothing is made before it is asked for";
    const auto made = fixed.CreateRenterTexture("half");
    // Half of the initial 750 x 1334, not of the screen, which would give 540 x 1170.
    EXPECT_EQ(made->width, 375);
    EXPECT_EQ(made->height, 667);
    auto& full = Make<CreateRenderTexture2>(tw.world, [](engine::GameObject&, CreateRenderTexture2&) {});
    EXPECT_EQ(full.m_ScreenWidth, 1080);
    EXPECT_EQ(full.m_ScreenHeight, 2340);
}

TEST(CreateRenderTexture2, AdoptsAGivenBufferAndMakesAFreshTargetOnEachCallWithout) {
    engine::testing::TestWorld tw;
    engine::Camera& cam = AddCamera(tw.world, "cam");
    auto& crt = Make<CreateRenderTexture2>(
        tw.world, [&](engine::GameObject&, CreateRenderTexture2& r) { r.m_RenderCameras = {&cam}; });
    // A size that matches neither the screen nor the initial output, so a replaced or resized
    // buffer would be noticed.
    const auto buffer = engine::MakeRenderTexture(64, 32);
    // A given buffer is renamed and used as it is: the size settings and the divisor do not apply
    // to it.
    const auto adopted = crt.CreateRenterTexture("snapshot", buffer);
    EXPECT_EQ(adopted, buffer) << "the same object, nothing new";
    EXPECT_EQ(buffer->name, "snapshot");
    EXPECT_EQ(buffer->width, 64);
    EXPECT_EQ(crt.m_RenderTexture, buffer);
    EXPECT_EQ(cam.targetTexture, buffer);

    const auto first = crt.CreateRenterTexture("one");
    // Each call without a buffer replaces the component's target and points the cameras at the new
    // one. The earlier target lives on only through `first`.
    const auto second = crt.CreateRenterTexture("two");
    EXPECT_NE(first, second);
    EXPECT_EQ(crt.m_RenderTexture, second);
    EXPECT_EQ(first->name, "one") << "an earlier target stays with the code that asked for it";
    EXPECT_EQ(cam.targetTexture, second);

    // Stopping only takes the target away from the cameras. The component still holds it, so its
    // picture can be used afterwards.
    crt.StopRender();
    EXPECT_FALSE(cam.targetTexture);
    EXPECT_EQ(crt.m_RenderTexture, second) << "the target is still kept";
}

TEST(CreateRenderTexture2, RenderDrawsEachCameraOnceInListOrder) {
    engine::testing::TestWorld tw;
    engine::Camera& a = AddCamera(tw.world, "a");
    engine::Camera& b = AddCamera(tw.world, "b");
    std::vector<std::string> drawn;
    tw.world.onRenderCamera = [&](engine::World&, engine::Camera& c) {
        drawn.push_back(c.gameObject().name);
    };
    auto& crt = Make<CreateRenderTexture2>(tw.world, [&](engine::GameObject&, CreateRenderTexture2& r) {
        // The list is the reverse of the order in which the cameras were made, so the result shows
        // which of the two orders counts. No target has been made, and Render does not need one.
        r.m_RenderCameras = {&b, &a};
    });
    crt.Render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "a"}));
}

// The picture on the screen, through the headless software renderer.
class RenderTexturePicture : public render_test::RenderTest {
  protected:
    // A red square one unit wide at the origin, seen only by an off-screen camera.
    engine::Camera& OffscreenCamera() {
        // This is the fixture's own AddCamera, which hides the helper above that takes a world.
        engine::Camera& cam = AddCamera("offscreen", -1);
        // Without the main camera's tag, so code that looks for the main camera does not pick this
        // one.
        cam.gameObject().tag = "Untagged";
        // Bit n of the mask stands for layer n, so this must stay in step with the square's layer
        // below. Changing only one of them makes the square vanish from the target.
        cam.cullingMask = 1u << 4;
        cam.backgroundColor = render_test::kBlue;
        auto& square = AddSprite("square", {0, 0}, render_test::kRed);
        square.gameObject().layer = 4;
        return cam;
    }
};

TEST_F(RenderTexturePicture, ReducedTargetIsShownStretchedOverTheWholeScreen) {
    engine::Camera& cam = OffscreenCamera();
    engine::Canvas& canvas = AddCanvas();
    // The same as the 200 x 200 screen, so one canvas unit is one pixel and the image covers the
    // screen exactly.
    canvas.referenceResolution = {200, 200};
    auto& shown = tw.world.CreateObject("Shown", canvas.gameObjectRef());
    auto& rect = shown.AddComponent<engine::UIRect>();
    auto& raw = shown.AddComponent<engine::UIRawImage>();
    auto& crt = Make<CreateRenderTexture>(tw.world, [&](engine::GameObject&, CreateRenderTexture& r) {
        r.m_RenderCameras = {&cam};
        r.m_UIRawImage = &raw;
        r.m_UIRawRect = &rect;
        r.m_DivScale = 4;
    });
    // 200 / 4 = 50, which is where the blocks of 4 x 4 pixels checked below come from.
    ASSERT_EQ(crt.m_RenderTexture->width, 50);
    // With smooth filtering the colours would blend between texels and change inside a block. It
    // is set before Draw, which samples the target.
    crt.m_RenderTexture->filterPoint = true; // show the texels as they are
    Draw();
    EXPECT_TRUE(render_test::Near(AtWorld(0, 0), render_test::kRed))
        << "the square, where the camera sees it";
    EXPECT_TRUE(render_test::Near(AtWorld(3, 3), render_test::kBlue)) << "the target camera's background";
    // Each target texel covers 4 x 4 screen pixels: colour changes only on block edges.
    int changes = 0;
    // Each pixel is compared with its left neighbour, so x starts at 1. A change at x means a
    // texel edge lies there, and those are at multiples of 4.
    for (int y = 0; y < 200; ++y)
        for (int x = 1; x < 200; ++x) {
            const render_test::Rgba p = At(x, y), q = At(x - 1, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) {
                ++changes;
                EXPECT_EQ(x % 4, 0) << "colour changes inside a texel at " << x << ", " << y;
            }
        }
    // Keeps the loop from passing on a picture of one colour, where it would find nothing to
    // check.
    EXPECT_GT(changes, 0) << "the square's edges are seen";
}

TEST_F(RenderTexturePicture, AfterStopRenderAManualRenderDrawsToTheScreen) {
    engine::Camera& cam = OffscreenCamera();
    // A disabled camera is skipped by the normal frame but still drawn by Render, so each picture
    // below can be traced to one call.
    cam.SetEnabled(false); // drawn only when asked
    auto& crt = Make<CreateRenderTexture2>(
        tw.world, [&](engine::GameObject&, CreateRenderTexture2& r) { r.m_RenderCameras = {&cam}; });
    crt.CreateRenterTexture("snapshot");
    Draw(); // nothing on the screen draws the red square
    // The middle of the 200 x 200 screen, where the red square would be if the camera drew there.
    EXPECT_TRUE(render_test::Near(At(100, 100), {0, 0, 0, 1}));
    crt.Render(); // into the target, not the screen
    std::string why;
    // Captured directly and not through Draw, to look at the screen right after the manual Render.
    ASSERT_TRUE(backend.CaptureFrame(frame, why)) << why;
    EXPECT_TRUE(render_test::Near(At(100, 100), {0, 0, 0, 1}));

    crt.StopRender();
    EXPECT_TRUE(crt.m_RenderTexture);
    // The same call as before, but the camera now has no target, so its square and its blue
    // background land on the screen.
    crt.Render();
    ASSERT_TRUE(backend.CaptureFrame(frame, why)) << why;
    EXPECT_TRUE(render_test::Near(AtWorld(0, 0), render_test::kRed));
    EXPECT_TRUE(render_test::Near(AtWorld(3, 3), render_test::kBlue));
}
