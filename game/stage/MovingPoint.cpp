/*
 * Counts a label's flight in frames of running stage time, placing it along a curved path, and on
 * the last frame pays its points into the manager's table and removes the label. The payment hangs
 * on the arrival, so a label destroyed earlier adds nothing.
 */
#include "game/stage/MovingPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/PortableMath.h"
#include "engine/core/World.h"
#include "engine/render/UI.h"
#include "game/flow/GameManager.h"
#include "game/stage/StageClock.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>

// From (2,0,0) to (0,4,0) at t = 0.5 the length is 3 and the turn 45 degrees, giving about (2.12,
// 2.12, 0).
glm::vec3 SlerpVector(glm::vec3 a, glm::vec3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float la = glm::length(a), lb = glm::length(b);
    // A zero vector has no direction to turn from: move in a straight line.
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const glm::vec3 da = a / la, db = b / lb;
    const float cosAngle = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float angle = engine::portable::Acos(cosAngle);
    const float length = la + (lb - la) * t;
    // Nearly equal directions leave almost nothing of ortho to normalize, so they are blended
    // directly.
    if (angle < 1e-5f) return glm::normalize(da + (db - da) * t) * length;
    // Opposite directions span no plane; turn through any axis normal to a.
    glm::vec3 ortho = db - da * cosAngle;
    if (glm::length(ortho) < 1e-6f) {
        ortho =
            std::abs(da.x) < 0.9f ? glm::cross(da, glm::vec3(1, 0, 0)) : glm::cross(da, glm::vec3(0, 1, 0));
    }
    ortho = glm::normalize(ortho);
    const float turned = angle * t;
    return (da * engine::portable::Cos(turned) + ortho * engine::portable::Sin(turned)) * length;
}

void MovingPoint::Start() {
    UpdateF = true;
}

void MovingPoint::Update() {
    if (!UpdateF || StageTimeStands()) return;
    m_NowFrame += 1;
    // With 90 frames, the 89th step still lies on the path and the 90th arrives. A maximum of 0
    // arrives at once, before any division by it.
    if (m_NowFrame < m_MaxFrame) {
        const glm::vec3 o = m_PathOrigin;
        transform().SetPosition(o + SlerpVector(StartPos - o, EndPos - o, m_NowFrame / m_MaxFrame));
        return;
    }
    UpdateF = false;
    transform().SetPosition(EndPos);
    if (GameManager::isInstance()) {
        GameManager* gmr = GameManager::Instance();
        const std::int32_t now = ParamInt(gmr->GlobalParamTable(GameManager::STAGE_BOUNUS_POINT));
        gmr->GlobalParamTable(GameManager::STAGE_BOUNUS_POINT, now + m_SetPoint);
    }
    engine::Destroy(gameObjectRef());
}

void MovingPoint::SetUpPoint(std::int32_t point) {
    m_SetPoint = point;
    const std::string text = point > 0 ? "+" + std::to_string(point) : std::to_string(point);
    if (PointText) PointText->text = text;
}
