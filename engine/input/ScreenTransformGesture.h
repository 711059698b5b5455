#pragma once
// A drag: `started` once its pointers have moved `threshold` pixels (at once
// when the threshold is 0), `changed` on each later move, `completed` when the
// last pointer lifts. deltaPosition() is the move since the previous event in
// world units: pixels for a UI target (whose world position is in pixels), else
// the move of the point under the pointers in the plane of the target's depth.
#include "engine/input/Gesture.h"

#include <glm/vec3.hpp>

namespace engine {

class ScreenTransformGesture final : public Gesture {
  public:
    float threshold = 0; // pixels
    GestureEvent started;
    GestureEvent changed;
    GestureEvent completed;

    bool running() const { return running_; }
    glm::vec3 deltaPosition() const { return delta_; }
    const char* TypeName() const override { return "ScreenTransformGesture"; }

  protected:
    void OnPointersAdded(int added) override;
    void OnPointersMoved() override;
    void OnPointersRemoved(int removed) override;
    void OnReset() override { running_ = false; }

  private:
    glm::vec3 WorldPoint(glm::vec2 screen) const;
    glm::vec2 pressedAt_{0, 0}; // where the pointers were when the gesture began
    glm::vec2 previous_{0, 0};  // screen position of the previous event
    glm::vec3 delta_{0, 0, 0};
    bool running_ = false;
};

} // namespace engine
