/*
 * Moves its own object by a gesture's deltas and hands the movement on to a RayTouchControl. The
 * start of a drag records the offset between the two, each change advances m_NowPos, and Update
 * writes m_NowPos plus the offset while m_TouchF is set.
 */
#include "game/input/CursorControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using engine::Gesture;
using STG = engine::ScreenTransformGesture;

CursorControl::CursorControl() {
    Expose("Restart", [this] { Restart(); });
}

void CursorControl::Start() {
    m_RestartPos = transform().position();
}

void CursorControl::OnEnable() {
    if (!m_ScreenTransformGesture) return;
    links_.Add(m_ScreenTransformGesture, &STG::started, [this](Gesture& g) { OnTransformStarted(g); });
    links_.Add(m_ScreenTransformGesture, &STG::changed, [this](Gesture& g) { OnTransformed(g); });
    links_.Add(m_ScreenTransformGesture, &STG::completed, [this](Gesture& g) { OnTransformCompleted(g); });
}

void CursorControl::OnDisable() {
    if (!m_ScreenTransformGesture) return;
    links_.RemoveAll();
    // With the links gone no completed event can clear this, and Update would go on steering after
    // a re-enable.
    m_TouchF = false;
}

void CursorControl::OnTransformStarted(Gesture&) {
    engine::Log::Info("移動を開始した");
    const glm::vec3 p = transform().position();
    m_StartPos = m_NowPos = p;
    if (RayTouchControl* parts = m_Parts.get()) {
        // With the object at (100, 50) and the screen point at (130, 90) the offset is (30, 40),
        // so the point keeps its distance instead of jumping.
        m_Diff.x = parts->m_ScreenPosition.x - p.x;
        m_Diff.y = parts->m_ScreenPosition.y - p.y;
        m_TouchF = true;
    }
}

void CursorControl::OnTransformed(Gesture& sender) {
    if (auto* drag = dynamic_cast<STG*>(&sender)) m_NowPos += drag->deltaPosition();
    transform().SetPosition(m_NowPos);
}

void CursorControl::OnTransformCompleted(Gesture&) {
    engine::Log::Info("移動を完了した");
    m_TouchF = false;
}

void CursorControl::Update() {
    RayTouchControl* parts = m_Parts.get();
    if (!m_TouchF || !parts) return;
    // RayTouchControl adds its pending move to the position, which would shift the point written
    // here.
    parts->m_ScreenVector = {0, 0};
    parts->m_ScreenPosition = {m_NowPos.x + m_Diff.x, m_NowPos.y + m_Diff.y};
}

void CursorControl::Restart() {
    transform().SetPosition(m_RestartPos);
}
