/*
 * Turns a stored offset about a target's current position in each Update. The offset is captured
 * once, in Start if the target exists by then, otherwise in the first Update that finds one, and
 * in both cases against the position this object held in Start.
 */
#include "lib/presentation/BGControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PortableMath.h"

#include <cmath>

namespace VaroLib {

void BGControl::Start() {
    m_BaseCenter = transform().position();
    TakeOffset();
}

bool BGControl::TakeOffset() {
    if (m_HasOffset) return true;
    const engine::GameObject* target = m_TargetCenter.get();
    if (!target) return false;
    m_Offset = m_BaseCenter - target->transform().position();
    m_HasOffset = true;
    return true;
}

// Positive degrees turn from +x towards +y: offset (2, 0) at 90 degrees about target (5, 1) gives
// about (5, 3). offset.z is ignored.
glm::vec3 BGControl::Place(glm::vec3 offset, glm::vec3 target, float degrees, float z) {
    const float dx = offset.x, dy = offset.y;
    const float a = degrees * 0.017453292f;
    const float c = engine::portable::Cos(a), s = engine::portable::Sin(a);
    return {target.x + dx * c - dy * s, target.y + dx * s + dy * c, z};
}

void BGControl::Update() {
    const engine::GameObject* target = m_TargetCenter.get();
    if (!target || !TakeOffset()) {
        // Once, not every frame: the object stays where it is.
        if (!m_ReportedNoTarget)
            engine::Log::Error("BGControl on '" + gameObject().name + "': m_TargetCenter is not set");
        m_ReportedNoTarget = true;
        return;
    }
    const glm::vec3 t = target->transform().position();
    transform().SetPosition(Place(m_Offset, t, m_RotateZ, transform().position().z));
}

} // namespace VaroLib
