/*
 * Checks how a camera maps between pixels and world points, and which camera counts as the main
 * one. The orthographic size is half the height of the view, and the aspect ratio of the viewport
 * or render target gives the width. Screen y grows upwards, and the z of a screen point is the
 * distance in front of the camera. The main camera is looked up per world by tag and enabled
 * state.
 */
#include "engine/render/Camera.h"
#include "engine/core/World.h"
#include "engine/picture/Texture.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
Camera& CameraAt(World& w, const char* name, glm::vec3 pos, float size = 5) {
    GameObject& o = w.CreateObject(name);
    o.transform().localPosition = pos;
    auto& c = o.AddComponent<Camera>();
    c.orthographicSize = size;
    return c;
}

// Looser than a ten-thousandth because a float near 1334 has steps of about 0.00012.
void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
}
} // namespace

TEST(Camera, FullScreenMappingPutsTheCameraAtTheCentre) {
    engine::testing::TestWorld tw; // 750 x 1334
    Camera& cam = CameraAt(tw.world, "cam", {1, 2, -10});
    ExpectNear(cam.ScreenToWorldPoint({375, 667, 10}), {1, 2, 0});
    // The lower left corner lies half a view away: 5 * 750 / 1334, about 2.81, to the left and 5
    // down from (1, 2). Depth is -10 + 10 = 0.
    ExpectNear(cam.ScreenToWorldPoint({0, 0, 10}), {1 - 5 * 750.0f / 1334, -3, 0});
    ExpectNear(cam.ScreenToWorldPoint({750, 1334, 10}), {1 + 5 * 750.0f / 1334, 7, 0});
    ExpectNear(cam.WorldToScreenPoint({1, 7, 0}), {375, 1334, 10});
}

TEST(Camera, ScreenWorldRoundTripWithViewportRects) {
    engine::testing::TestWorld tw;
    Camera& cam = CameraAt(tw.world, "cam", {-3, 4, -10}, 6.5f);
    const Rect rects[] = {{0, 0, 1, 1}, {0.5f, 0, 0.5f, 1}, {0.1f, 0.2f, 0.3f, 0.6f}};
    // Some points fall outside a viewport, such as (0, 0) when the second one starts at x 375, so
    // the mapping must go on past its edges.
    const glm::vec3 screens[] = {{0, 0, 10}, {400, 900, 10}, {749, 12, 3}};
    for (const Rect& r : rects) {
        cam.rect = r;
        for (glm::vec3 s : screens)
            ExpectNear(cam.WorldToScreenPoint(cam.ScreenToWorldPoint(s)), s);
        // The viewport's own corners are the edges of the view.
        const Rect px = cam.pixelRect();
        ExpectNear(cam.ScreenToWorldPoint({px.x, px.y + px.height, 10}),
                   {-3 - 6.5f * cam.aspect(), 4 + 6.5f, 0});
    }
}

TEST(Camera, RenderTargetSetsThePixelSpace) {
    engine::testing::TestWorld tw;
    Camera& cam = CameraAt(tw.world, "cam", {0, 0, -10}, 2);
    // The target's 200 x 100 pixels replace the window's: half the height is 2, half the width 4.
    // A distance of 0 keeps the camera's own z.
    cam.targetTexture = std::make_shared<Texture>("rt", 200, 100);
    EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
    ExpectNear(cam.ScreenToWorldPoint({200, 100, 0}), {4, 2, -10});
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    engine::testing::TestWorld tw;
    EXPECT_EQ(Camera::main(), nullptr);
    CameraAt(tw.world, "untagged", {0, 0, 0});
    Camera& off = CameraAt(tw.world, "off", {0, 0, 0});
    Camera& on = CameraAt(tw.world, "on", {0, 0, 0});
    // Tags are set after the cameras were added, so the lookup has to see the present tag.
    off.gameObject().tag = "MainCamera";
    on.gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), &off);
    off.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &on);
}

TEST(Camera, AWorldsMainCameraIsFoundWhicheverWorldIsActiveAndGoesWithItsObject) {
    engine::World world;
    Camera* cam = nullptr;
    {
        engine::WorldScope active(world);
        cam = &CameraAt(world, "main", {0, 0, 0});
        cam->gameObject().tag = "MainCamera";
    }
    engine::testing::TestWorld other; // active now, with no camera
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main(world), cam);
    EXPECT_EQ(Camera::main(world), cam) << "asking from another world forgets no camera";
    {
        engine::WorldScope active(world);
        // This call names no world and the handle resolves only in its own, so that world must be
        // active here.
        engine::Destroy(cam->gameObjectRef());
    }
    // The object is removed during the step, after which cam dangles and the lookup must return
    // null instead.
    world.Step(1.0 / 60, 1.0 / 60);
    EXPECT_EQ(Camera::main(world), nullptr);
}
