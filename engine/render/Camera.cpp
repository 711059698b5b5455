/*
 * Maps points between screen pixels and world units for orthographic and perspective views, and
 * finds a world's main camera. Cameras enter a per-world list when attached, and main() walks that
 * list. Both mappings start from pixelRect, the normalised viewport scaled to the target texture
 * or the screen, and from HalfExtents, so they undo each other as long as the view has a size.
 */
#include "engine/render/Camera.h"

#include "engine/core/PortableMath.h"
#include "engine/core/World.h"
#include "engine/picture/Texture.h"

#include <cmath>
#include <glm/trigonometric.hpp>

namespace engine {

namespace {
// A world's cameras, in creation order; the ones destroyed drop out on the next look.
struct CameraList {
    std::vector<Ref<Camera>> cameras;
};
} // namespace

void Camera::Attached() {
    // Listed whether enabled or not, so main() has to test that itself on each call.
    world().Local<CameraList>().cameras.push_back(this);
}

Camera* Camera::main() {
    return main(World::current());
}

Camera* Camera::main(World& world) {
    WorldScope active(world); // the list's handles are this world's, whichever world is active
    std::vector<Ref<Camera>>& cameras = world.Local<CameraList>().cameras;
    std::erase_if(cameras, [](const Ref<Camera>& c) { return !c; });
    for (const Ref<Camera>& ref : cameras) {
        Camera* c = ref.get();
        if (c->enabled() && c->gameObject().activeInHierarchy() && c->gameObject().tag == "MainCamera")
            return c;
    }
    return nullptr;
}

void Camera::Render() {
    World& w = world();
    if (w.onRenderCamera) w.onRenderCamera(w, *this);
}

int Camera::targetWidth() const {
    return targetTexture ? targetTexture->width : world().screenWidth;
}
int Camera::targetHeight() const {
    return targetTexture ? targetTexture->height : world().screenHeight;
}

Rect Camera::pixelRect() const {
    const float w = float(targetWidth()), h = float(targetHeight());
    return Rect{rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    // An empty viewport counts as square, which avoids dividing by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

// Half the view's height and width at one unit of depth (perspective) or in all (orthographic).
static void HalfExtents(const Camera& c, float& halfW, float& halfH) {
    // A field of view of 60 degrees gives tan(30), about 0.577 units up and down per unit of
    // depth.
    halfH = c.orthographic ? c.orthographicSize : portable::Tan(glm::radians(c.fieldOfView) * 0.5f);
    halfW = halfH * c.aspect();
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    const Rect r = pixelRect();
    const glm::vec3 pos = transform().position();
    float halfW, halfH;
    HalfExtents(*this, halfW, halfH);
    if (!orthographic) {
        halfW *= screen.z;
        halfH *= screen.z;
    }
    // In a viewport from 0 to 800, pixel 600 gives 0.75, which lies half of halfW right of the
    // centre.
    const float nx = r.width > 0 ? (screen.x - r.x) / r.width : 0.5f;
    const float ny = r.height > 0 ? (screen.y - r.y) / r.height : 0.5f;
    return {pos.x + (nx * 2 - 1) * halfW, pos.y + (ny * 2 - 1) * halfH, pos.z + screen.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const Rect r = pixelRect();
    const glm::vec3 pos = transform().position();
    float halfW, halfH;
    HalfExtents(*this, halfW, halfH);
    if (!orthographic) {
        const float depth = world.z - pos.z;
        // Dividing by such a depth would mirror the point or fail; the caller can tell by z being
        // 0 or less.
        if (depth <= 0) return {r.x + r.width * 0.5f, r.y + r.height * 0.5f, depth}; // behind the eye
        halfW *= depth;
        halfH *= depth;
    }
    const float nx = halfW > 0 ? ((world.x - pos.x) / halfW + 1) * 0.5f : 0.5f;
    const float ny = halfH > 0 ? ((world.y - pos.y) / halfH + 1) * 0.5f : 0.5f;
    return {r.x + nx * r.width, r.y + ny * r.height, world.z - pos.z};
}

} // namespace engine
