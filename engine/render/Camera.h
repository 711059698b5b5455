#pragma once
// Cameras: screen <-> world mapping, viewport rectangle, culling by layer. They
// look along +z. Sprites are drawn orthographically; a perspective camera serves
// 3D picking (rays through screen points).
#include "engine/core/Component.h"
#include "engine/render/Color.h"

#include <glm/vec3.hpp>
#include <memory>

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float xMax() const { return x + width; }
    float yMin() const { return y; }
    float yMax() const { return y + height; }
    bool Contains(float px, float py) const {
        return px >= x && px <= x + width && py >= y && py <= y + height;
    }
};

struct Texture;

class Camera final : public Component {
  public:
    float orthographicSize = 5; // half the view height, world units
    bool orthographic = true;
    float fieldOfView = 60; // vertical, degrees (perspective cameras)
    Rect rect{0, 0, 1, 1};  // viewport, normalised
    float depth = 0;
    std::uint32_t cullingMask = 0xFFFFFFFFu; // bit per object layer
    Color backgroundColor = Color::RGBA8(30, 30, 40);
    bool clearColor = true;
    std::shared_ptr<Texture> targetTexture; // render into this instead of the screen

    const char* TypeName() const override { return "Camera"; }

    // The first enabled camera tagged "MainCamera", of the world that is active or
    // of `world`. The world keeps its cameras in creation order, so this looks at
    // them only, never at the whole scene.
    static Camera* main();
    static Camera* main(World& world);

    float aspect() const;
    Rect pixelRect() const;
    // Screen pixels (origin bottom-left) at depth z from the camera <-> world.
    // Perspective: z is the distance along the view axis.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    int targetWidth() const;
    int targetHeight() const;
    // Draws this camera once, now, into its target (the screen when it has none).
    // Does nothing without a backend.
    void Render();

  protected:
    void Attached() override;
};

} // namespace engine
