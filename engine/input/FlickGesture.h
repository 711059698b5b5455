#pragma once
// Raises `flicked` when the pointers lift after a fast, short move: at least
// minDistance pixels covered within the last flickTime seconds of the touch.
#include "engine/input/Gesture.h"

#include <deque>

namespace engine {

class FlickGesture final : public Gesture {
  public:
    float flickTime = 0.15f;   // seconds
    float minDistance = 40;    // pixels
    float maxTouchTime = 0.8f; // a touch held longer than this is no flick
    GestureEvent flicked;

    glm::vec2 screenFlickVector() const { return flickVector_; } // pixels, from start to end of the flick
    const char* TypeName() const override { return "FlickGesture"; }

  protected:
    void OnPointersAdded(int added) override;
    void OnPointersMoved() override;
    void OnPointersRemoved(int removed) override;
    void OnReset() override { samples_.clear(); }

  private:
    struct Sample {
        float time;
        glm::vec2 position;
    };
    void Record();
    std::deque<Sample> samples_;
    float touchStart_ = 0;
    glm::vec2 flickVector_{0, 0};
};

} // namespace engine
