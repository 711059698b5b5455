#pragma once
// The world's trigger system: the 2D and 3D colliders in creation order, and
// step 7, which finds trigger contacts (2D first, then 3D) and tells both objects.
#include "engine/core/ComponentList.h"
#include "engine/core/FrameSystem.h"

#include <utility>
#include <vector>

namespace engine {

class Collider2D;
class Collider3D;

// Which trigger call a 2D contact gets this frame.
enum class TriggerCall { Enter, Stay, Exit };

class TriggerSystem final : public FrameSystem {
  public:
    static constexpr FramePhase kFramePhase = FramePhase::Triggers;

    void Add(Collider2D& c);
    void Add(Collider3D& c);
    std::vector<Collider2D*> Colliders2D() const;
    std::vector<Collider3D*> Colliders3D() const;
    // 3D contacts seen in the latest step 7 (trigger, other).
    std::vector<std::pair<SlotId, SlotId>> contacts3D;

    void Run(World& world) override;

  private:
    struct Contact {
        SlotId trigger, other;
        int frame;
        bool operator<(const Contact& o) const;
    };
    void Detect2D(World& world);

    ComponentList<Collider2D> colliders2D_;
    ComponentList<Collider3D> colliders3D_;
    std::vector<Contact> contacts2D_;
};

} // namespace engine
