/*
 * Gives render tests a world, a headless backend to draw it and helpers to read the result back as
 * pixels. SetUp hooks the backend into the world's render callbacks, so it must run before the
 * first Draw, and a subclass that overrides it calls it first. A test then adds cameras and
 * sprites, calls Draw, and checks the captured frame through At or AtWorld with Near. The frame is
 * a snapshot: later changes to the world show only after another Draw.
 */
#pragma once
// A headless backend drawing a small test world, with pixel access.
#include "engine/backend/SdlBackend.h"
#include "engine/core/World.h"
#include "engine/picture/Texture.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UI.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace render_test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// Red sits in the lowest byte and alpha in the highest: 0xFF0000FF unpacks to r 255, g 0, b 0, a
// 255.
inline Rgba Unpack(std::uint32_t v) {
    return {int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)};
}

// Alpha is not compared. The wanted channel is scaled to 0..255 and rounded, so 0.2 becomes 51 and
// anything from 45 to 57 passes by default.
inline bool Near(Rgba p, engine::Color c, int tolerance = 6) {
    auto close = [&](int got, float want) { return std::abs(got - int(want * 255 + 0.5f)) <= tolerance; };
    return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

inline std::shared_ptr<engine::Sprite> WhiteSprite(const std::string& name = "white", int px = 4) {
    auto tex = std::make_shared<engine::Texture>(name, px, px);
    for (auto& t : tex->texels)
        t = engine::PackRGBA(255, 255, 255, 255);
    return engine::MakeSprite(name, tex, float(px)); // one world unit square
}

constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kBlue{0, 0, 1, 1};
constexpr engine::Color kBackground{0.2f, 0.2f, 0.2f, 1};

class RenderTest : public ::testing::Test {
  protected:
    // AtWorld has the centre (100) and scale (20) of the default size built in; with another size,
    // read pixels through At.
    explicit RenderTest(int width = 200, int height = 200)
        : backend(engine::BackendOptions{.headless = true, .width = width, .height = height}) {}

    void SetUp() override {
        ASSERT_TRUE(backend.ok()) << backend.error();
        backend.PumpEvents(tw.world); // the world takes the surface's size
        tw.world.onRender = [this](engine::World& w) { backend.Render(w); };
        tw.world.onRenderCamera = [this](engine::World& w, engine::Camera& c) { backend.RenderCamera(w, c); };
    }

    // A camera 10 units tall at the origin: 20 pixels per unit on a 200-pixel screen.
    engine::Camera& AddCamera(const std::string& name = "Main Camera", float depth = 0) {
        auto& obj = tw.world.CreateObject(name);
        obj.tag = "MainCamera";
        obj.transform().localPosition = {0, 0, -10};
        auto& cam = obj.AddComponent<engine::Camera>();
        // Half the view's height, so 200 / (2 * 5) gives the 20 pixels per unit that AtWorld
        // counts on.
        cam.orthographicSize = 5;
        cam.backgroundColor = kBackground;
        cam.depth = depth;
        return cam;
    }

    engine::SpriteRenderer& AddSprite(const std::string& name, glm::vec2 at, engine::Color color,
                                      const std::string& layer = "Default", int order = 0) {
        auto& obj = tw.world.CreateObject(name);
        obj.transform().localPosition = {at.x, at.y, 0};
        auto& sr = obj.AddComponent<engine::SpriteRenderer>();
        // Each sprite gets a texture of its own, so a test may edit its texels without touching
        // the others.
        sr.sprite = WhiteSprite();
        sr.color = color;
        sr.sortingLayerName = layer;
        sr.sortingOrder = order;
        return sr;
    }

    engine::Canvas& AddCanvas(const std::string& name = "Canvas") {
        auto& obj = tw.world.CreateObject(name);
        return obj.AddComponent<engine::Canvas>();
    }

    // Renders one frame and captures it.
    void Draw() {
        tw.Frame();
        std::string why;
        ASSERT_TRUE(backend.CaptureFrame(frame, why)) << why;
    }

    // Pixel at screen coordinates (origin bottom-left).
    Rgba At(int x, int y) const { return Unpack(frame.Get(x, y)); }
    // Pixel at a world point seen by the test camera.
    Rgba AtWorld(float x, float y) const { return At(int(100 + x * 20), int(100 + y * 20)); }

    engine::testing::TestWorld tw;
    engine::SdlBackend backend;
    engine::Texture frame;
};

} // namespace render_test
