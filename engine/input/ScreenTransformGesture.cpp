/*
 * Turns the pointer hooks into a drag with two states, waiting and running_. previous_ is the
 * screen point from which the next move is measured, and it is reset whenever a finger joins or
 * leaves.
 */
#include "engine/input/ScreenTransformGesture.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics3D.h"
#include "engine/render/Camera.h"
#include "engine/render/UI.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

glm::vec3 ScreenTransformGesture::WorldPoint(glm::vec2 screen) const {
    if (gameObject().GetComponent<UIRect>()) return {screen.x, screen.y, 0};
    Camera* cam = Camera::main();
    if (!cam) return {screen.x, screen.y, 0};
    // Where the ray through the point crosses the plane z = the target's depth.
    const Ray ray = Physics3D::ScreenPointToRay(*cam, screen);
    const float z = transform().position().z;
    if (std::fabs(ray.direction.z) < 1e-6f) return ray.origin;
    // A ray from z = -10 with direction z 0.5 meets a target at z = 0 after 20 lengths of the
    // direction.
    return ray.origin + ray.direction * ((z - ray.origin.z) / ray.direction.z);
}

void ScreenTransformGesture::OnPointersAdded(int added) {
    if (pointerCount() == added && !running_) {
        pressedAt_ = previous_ = screenPosition();
        delta_ = {0, 0, 0};
        if (threshold <= 0) {
            running_ = true;
            started.Invoke(*this);
        }
        return;
    }
    previous_ = screenPosition(); // the centroid jumps with a new finger: not a move
}

void ScreenTransformGesture::OnPointersMoved() {
    const glm::vec2 now = screenPosition();
    if (!running_) {
        // With a threshold of 10, a move of (6, 8) has length 10 and starts the drag.
        if (glm::length(now - pressedAt_) < threshold) return;
        running_ = true;
        delta_ = {0, 0, 0};
        started.Invoke(*this);
        // A handler of started may have disabled the gesture, and OnReset then cleared running_.
        if (!running_ || !isActiveAndEnabled()) return;
    }
    // Both points are projected with the present camera and depth, so a camera move between events
    // adds nothing. The first changed covers the whole way from the press, threshold included.
    delta_ = WorldPoint(now) - WorldPoint(previous_);
    previous_ = now;
    changed.Invoke(*this);
}

void ScreenTransformGesture::OnPointersRemoved(int) {
    if (pointerCount() > 0) {
        previous_ = screenPosition();
        return;
    }
    // A touch that never reached the threshold ends without any event.
    if (!running_) return;
    running_ = false;
    delta_ = {0, 0, 0};
    completed.Invoke(*this);
}

} // namespace engine
