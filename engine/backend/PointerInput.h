#pragma once
// Turns mouse, keyboard and touch input into the game's pointers. The left
// mouse button is finger 0; the right button or the space bar holds finger 1
// at the mouse position; real touches get the lowest free ids. Mouse events
// that the platform synthesises from touches are ignored, so one finger never
// arrives twice.
#include <cstdint>
#include <glm/vec2.hpp>
#include <map>

namespace engine {

class TouchManager;

enum class MouseButton { Left, Right, Other };

class PointerInput {
  public:
    static constexpr int kMouseFinger = 0;
    static constexpr int kSecondFinger = 1;

    void SetSizes(glm::ivec2 window, glm::ivec2 drawable);

    void Mouse(MouseButton button, bool down, glm::vec2 windowPos, bool fromTouch, TouchManager& touch);
    void MouseMotion(glm::vec2 windowPos, bool fromTouch, TouchManager& touch);
    void SecondFingerKey(bool down, TouchManager& touch);
    void FingerDown(std::int64_t finger, glm::vec2 normalised, TouchManager& touch);
    void FingerMotion(std::int64_t finger, glm::vec2 normalised, TouchManager& touch);
    void FingerUp(std::int64_t finger, glm::vec2 normalised, TouchManager& touch);
    // Lifts every finger that is down (the window was hidden or lost the mouse).
    void ReleaseAll(TouchManager& touch);

  private:
    bool IdInUse(int id) const;
    void SetSecondFinger(bool rightHeld, bool keyHeld, TouchManager& touch);

    glm::ivec2 window_{1, 1}, drawable_{1, 1};
    glm::vec2 mouseScreen_{0, 0};
    bool leftHeld_ = false;
    bool rightHeld_ = false, keyHeld_ = false;
    bool secondDown_ = false;
    struct Touch {
        int id = 0;
        glm::vec2 screen{0, 0};
    };
    std::map<std::int64_t, Touch> touches_; // by platform finger
};

} // namespace engine
