#pragma once
// A flying point label: moves from where points were earned to the score label
// in m_MaxFrame frames, then adds its amount to the stage's bonus points.
#include "engine/core/Component.h"
#include "engine/core/Refs.h"

#include <cstdint>
#include <glm/vec3.hpp>

namespace engine {
class UIText;
}

class MovingPoint : public engine::Component {
  public:
    const char* TypeName() const override { return "MovingPoint"; }

    engine::Ref<engine::UIText> PointText;
    glm::vec3 StartPos{0, 0, 0};
    glm::vec3 EndPos{0, 0, 0};
    float m_MaxFrame = 90;
    float m_NowFrame = 0;
    bool UpdateF = false;
    std::int32_t m_SetPoint = 0;
    // The point the flight turns about: the spherical path is taken in a
    // space with this origin (the label layer's), so that the scene can keep
    // the arc on the screen. (0, 0, 0): about the screen's corner.
    glm::vec3 m_PathOrigin{0, 0, 0};

    void Start() override;
    void Update() override;

    // Stores the amount and shows it ("+10", "-10", "0").
    void SetUpPoint(std::int32_t point);
};

// Spherical interpolation: the direction turns from a's toward b's by the
// fraction t of the angle between them, the length goes linearly.
glm::vec3 SlerpVector(glm::vec3 a, glm::vec3 b, float t);
