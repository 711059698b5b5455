#pragma once
// 2D colliders made of boxes in the object's local space, with point queries
// and trigger contacts.
#include "engine/core/Component.h"

#include <glm/vec2.hpp>
#include <vector>

namespace engine {

struct Box2 {
    glm::vec2 center{0, 0};
    glm::vec2 size{1, 1};
};

class Collider2D final : public Component {
  public:
    std::vector<Box2> boxes{Box2{}};
    bool isTrigger = false;

    const char* TypeName() const override { return "Collider2D"; }

    bool OverlapPoint(glm::vec2 world) const;
    bool Overlaps(const Collider2D& other) const;
    // World corners of each box, counter-clockwise.
    std::vector<std::vector<glm::vec2>> WorldBoxes() const;

  protected:
    void Attached() override; // joins the trigger system's list
};

class Physics2D {
  public:
    // Every enabled collider of an active object that contains the point, in creation order.
    static std::vector<Collider2D*> OverlapPointAll(glm::vec2 point);
};

} // namespace engine
