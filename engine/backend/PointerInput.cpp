/*
 * Mouse, key and touch events become Pressed, Updated and Released events queued on the
 * TouchManager that the caller passes in. The held flags and the touch map record which fingers
 * are down, and IdInUse reads both, so that the mouse and real touches do not hold one id at the
 * same time. Positions are scaled by the sizes given to SetSizes, which stand at 1 x 1 until it is
 * called.
 */
#include "engine/backend/PointerInput.h"

#include "engine/backend/ScreenMapping.h"
#include "engine/input/TouchManager.h"

namespace engine {

void PointerInput::SetSizes(glm::ivec2 window, glm::ivec2 drawable) {
    window_ = window;
    drawable_ = drawable;
}

bool PointerInput::IdInUse(int id) const {
    if (id == kMouseFinger && leftHeld_) return true;
    if (id == kSecondFinger && secondDown_) return true;
    for (auto& [finger, t] : touches_)
        if (t.id == id) return true;
    return false;
}

void PointerInput::Mouse(MouseButton button, bool down, glm::vec2 windowPos, bool fromTouch,
                         TouchManager& touch) {
    if (fromTouch) return;
    mouseScreen_ = WindowToScreen(windowPos, window_, drawable_);
    if (button == MouseButton::Right) {
        SetSecondFinger(down, keyHeld_, touch);
        return;
    }
    // A repeated press or release changes nothing. A press refused below leaves leftHeld_ false,
    // so its release is dropped here too.
    if (button != MouseButton::Left || down == leftHeld_) return;
    if (down && IdInUse(kMouseFinger)) return; // a real finger holds that id
    leftHeld_ = down;
    touch.Queue(down ? PointerPhase::Pressed : PointerPhase::Released, {{kMouseFinger, mouseScreen_}});
}

void PointerInput::MouseMotion(glm::vec2 windowPos, bool fromTouch, TouchManager& touch) {
    if (fromTouch) return;
    mouseScreen_ = WindowToScreen(windowPos, window_, drawable_);
    if (leftHeld_) touch.Queue(PointerPhase::Updated, {{kMouseFinger, mouseScreen_}});
}

void PointerInput::SecondFingerKey(bool down, TouchManager& touch) {
    SetSecondFinger(rightHeld_, down, touch);
}

// The finger is down while either the button or the key is held: with both held, letting go of one
// queues nothing, and letting go of the second lifts it.
void PointerInput::SetSecondFinger(bool rightHeld, bool keyHeld, TouchManager& touch) {
    rightHeld_ = rightHeld;
    keyHeld_ = keyHeld;
    const bool want = rightHeld_ || keyHeld_;
    if (want == secondDown_) return;
    if (want && IdInUse(kSecondFinger)) return;
    secondDown_ = want;
    touch.Queue(want ? PointerPhase::Pressed : PointerPhase::Released, {{kSecondFinger, mouseScreen_}});
}

void PointerInput::FingerDown(std::int64_t finger, glm::vec2 normalised, TouchManager& touch) {
    if (touches_.count(finger)) return;
    // With the mouse's left button held, the first touch gets id 1 and the next one id 2.
    int id = 0;
    while (IdInUse(id))
        ++id;
    const glm::vec2 screen = TouchToScreen(normalised, drawable_);
    touches_[finger] = Touch{id, screen};
    touch.Queue(PointerPhase::Pressed, {{id, screen}});
}

void PointerInput::FingerMotion(std::int64_t finger, glm::vec2 normalised, TouchManager& touch) {
    auto it = touches_.find(finger);
    if (it == touches_.end()) return;
    it->second.screen = TouchToScreen(normalised, drawable_);
    touch.Queue(PointerPhase::Updated, {{it->second.id, it->second.screen}});
}

void PointerInput::FingerUp(std::int64_t finger, glm::vec2 normalised, TouchManager& touch) {
    auto it = touches_.find(finger);
    if (it == touches_.end()) return;
    const int id = it->second.id;
    touches_.erase(it);
    touch.Queue(PointerPhase::Released, {{id, TouchToScreen(normalised, drawable_)}});
}

void PointerInput::ReleaseAll(TouchManager& touch) {
    if (leftHeld_) touch.Queue(PointerPhase::Released, {{kMouseFinger, mouseScreen_}});
    if (secondDown_) touch.Queue(PointerPhase::Released, {{kSecondFinger, mouseScreen_}});
    // With the flags cleared, a button release that arrives later finds nothing held and queues
    // nothing.
    leftHeld_ = rightHeld_ = keyHeld_ = secondDown_ = false;
    for (auto& [finger, t] : touches_)
        touch.Queue(PointerPhase::Released, {{t.id, t.screen}});
    touches_.clear();
}

} // namespace engine
