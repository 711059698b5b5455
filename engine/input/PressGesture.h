#pragma once
// Raises `pressed` when the first pointer touches down on its target.
#include "engine/input/Gesture.h"

namespace engine {

class PressGesture final : public Gesture {
  public:
    GestureEvent pressed;
    const char* TypeName() const override { return "PressGesture"; }

  protected:
    void OnPointersAdded(int added) override {
        if (pointerCount() == added) pressed.Invoke(*this);
    }
};

} // namespace engine
