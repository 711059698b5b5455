/*
 * Applies the pending move to a screen point, casts a ray through it and places the object on the
 * hit. UpdateCancel clears the flag that Update tests first.
 */
#include "game/input/RayTouchControl.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics3D.h"
#include "engine/render/Camera.h"

RayTouchControl::RayTouchControl() {
    Expose("UpdateCancel", [this] { UpdateCancel(); });
}

void RayTouchControl::Start() {
    m_Update = true;
}

void RayTouchControl::Update() {
    if (!m_Update) return;
    m_ScreenPosition += m_ScreenVector;
    // Cleared once used, so that a move counts for one frame only.
    m_ScreenVector = {0, 0};
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const auto hits = engine::Physics3D::RaycastAll(
        engine::Physics3D::ScreenPointToRay(*cam, m_ScreenPosition), kRayLength);
    if (hits.empty()) {
        m_ScreenPosition = m_LatestScreenPosition;
        return;
    }
    for (const engine::RaycastHit& hit : hits) {
        engine::Collider3D* c = hit.collider.get();
        // When only "Deco" surfaces are hit, the object stays put and the screen point does not
        // spring back.
        if (!c || c->gameObject().CompareTag("Deco")) continue;
        transform().SetPosition(hit.point);
        m_Attach = true;
        m_LatestScreenPosition = m_ScreenPosition;
        return;
    }
}

void RayTouchControl::UpdateCancel() {
    m_Update = false;
}
