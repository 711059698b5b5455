#pragma once
// Casts a ray from the main camera through a screen point once per frame and
// sits on the first surface hit that is not tagged "Deco"; when the ray finds
// nothing, the screen point springs back to the last one that found a surface.
#include "engine/core/Component.h"

#include <glm/vec2.hpp>

class RayTouchControl : public engine::Component {
  public:
    RayTouchControl();

    glm::vec2 m_ScreenPosition{0, 0}; // pixels
    glm::vec2 m_ScreenVector{0, 0};   // pending move of the screen point
    int FirstTouchID = -1;
    bool m_Attach = false;
    int m_Number = -1;
    glm::vec2 m_LatestScreenPosition{0, 0};
    bool m_Update = true;

    static constexpr float kRayLength = 100;

    const char* TypeName() const override { return "RayTouchControl"; }
    void Start() override;
    void Update() override;
    void UpdateCancel();
};
