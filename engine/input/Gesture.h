#pragma once
// Gestures: components on a scene object that follow the pointers which touch
// down on that object (its UI rectangle, 3D collider or 2D collider, or one of
// its children's). They listen to the touch manager, so their events arrive in
// the input step of the frame, on the main thread. Every event carries its
// sender, the gesture, through which a handler reaches the object and its tag.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/TouchManager.h"
#include "engine/physics/Collider3D.h"

#include <glm/vec2.hpp>
#include <vector>

namespace engine {

class Gesture;
using GestureEvent = Event<Gesture&>;

class Gesture : public Component {
  public:
    // Centroid of the pointers it follows; where they were last when none is down.
    glm::vec2 screenPosition() const { return screenPosition_; }
    int pointerCount() const { return int(pointers_.size()); }
    // The nearest 3D hit of the main camera's ray through screenPosition().
    bool ScreenPositionHit(RaycastHit& hit) const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // Called after the pointer list has changed; `added` or `removed` is what changed.
    virtual void OnPointersAdded(int /*added*/) {}
    virtual void OnPointersMoved() {}
    virtual void OnPointersRemoved(int /*removed*/) {}
    // The gesture's pointers were dropped without lifting (the component was disabled).
    virtual void OnReset() {}
    const std::vector<Pointer>& pointers() const { return pointers_; }

  private:
    void Pressed(const PointerEventArgs& e);
    void Updated(const PointerEventArgs& e);
    void Released(const PointerEventArgs& e);
    void UpdateCentroid();

    std::vector<Pointer> pointers_;
    glm::vec2 screenPosition_{0, 0};
    SubscriptionId pressedSub_ = 0, updatedSub_ = 0, releasedSub_ = 0;
};

// The object a pointer touching down at `screen` lands on: the topmost UI element
// that takes pointers (a button or a gesture's target), else the nearest 3D
// collider hit by the main camera's ray, else a 2D collider under the point.
GameObjectRef PointerTarget(glm::vec2 screen);

} // namespace engine
