#pragma once
// Keeps its object at the offset from a target point that it had before its
// first frame, turned about that point by m_RotateZ degrees, following the
// point as it moves. The object's z stays as it is. The offset is taken
// against where the target stood then, so that the object moves with it.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace VaroLib {

class BGControl final : public engine::Component {
  public:
    engine::GameObjectRef m_TargetCenter; // the centre of rotation; the scene sets it
    float m_RotateZ = 0;                  // degrees, about the axis out of the screen
    glm::vec3 m_BaseCenter{0, 0, 0};      // own world position before the first frame

    const char* TypeName() const override { return "BGControl"; }
    void Start() override;
    void Update() override;

    // Where the object stands for a target at `target`: `offset` turned by `degrees`.
    static glm::vec3 Place(glm::vec3 offset, glm::vec3 target, float degrees, float z);

  private:
    bool TakeOffset(); // false while there is no target to take it against
    glm::vec3 m_Offset{0, 0, 0};
    bool m_HasOffset = false;
    bool m_ReportedNoTarget = false;
};

} // namespace VaroLib
