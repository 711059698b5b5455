#pragma once
// Raises `released` when the last pointer on its target lifts.
#include "engine/input/Gesture.h"

namespace engine {

class ReleaseGesture final : public Gesture {
  public:
    GestureEvent released;
    const char* TypeName() const override { return "ReleaseGesture"; }

  protected:
    void OnPointersRemoved(int) override {
        if (pointerCount() == 0) released.Invoke(*this);
    }
};

} // namespace engine
