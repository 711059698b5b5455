#pragma once
// Keeps one flag that tells whether a finger is pressed on the gestures' target:
// set by the press gesture, cleared by the release gesture.
#include "engine/core/Component.h"
#include "engine/input/FlickGesture.h"
#include "engine/input/GestureLink.h"
#include "engine/input/PressGesture.h"
#include "engine/input/ReleaseGesture.h"
#include "engine/input/ScreenTransformGesture.h"

class TapScreen : public engine::Component {
  public:
    engine::Ref<engine::PressGesture> m_PressGesture;
    engine::Ref<engine::ReleaseGesture> m_ReleaseGesture;
    engine::Ref<engine::FlickGesture> m_FlickGestures;              // held for the scene; not listened to
    engine::Ref<engine::ScreenTransformGesture> m_TransformGesture; // may be unset
    bool m_Tapped = false;

    const char* TypeName() const override { return "TapScreen"; }
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnPress(engine::Gesture& sender);
    void OnRelease(engine::Gesture& sender);
    void TransformStarted(engine::Gesture& sender);
    void Transformed(engine::Gesture& sender);
    void TransformCompleted(engine::Gesture& sender);
    engine::GestureLink links_;
};
