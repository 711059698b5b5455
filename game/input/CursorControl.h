#pragma once
// A cursor moved by a drag gesture that, while the drag runs, steers a
// RayTouchControl by writing a screen point into it.
#include "engine/core/Component.h"
#include "engine/input/GestureLink.h"
#include "engine/input/ScreenTransformGesture.h"
#include "game/input/RayTouchControl.h"

#include <glm/vec3.hpp>

class CursorControl : public engine::Component {
  public:
    CursorControl();

    engine::Ref<engine::ScreenTransformGesture> m_ScreenTransformGesture; // may be unset
    int m_Cursor_R = 100;
    engine::Ref<RayTouchControl> m_Parts; // connected by the scene builder
    glm::vec3 m_StartPos{0, 0, 0};
    glm::vec3 m_NowPos{0, 0, 0};
    glm::vec3 m_RestartPos{0, 0, 0};
    bool m_TouchF = false;
    glm::vec3 m_Diff{0, 0, 0};

    const char* TypeName() const override { return "CursorControl"; }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Restart();

  private:
    void OnTransformStarted(engine::Gesture& sender);
    void OnTransformed(engine::Gesture& sender);
    void OnTransformCompleted(engine::Gesture& sender);
    engine::GestureLink links_;
};
