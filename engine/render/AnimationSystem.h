#pragma once
// The world's animation system: every animator that woke, advanced by the frame
// time in step 6, in the order they woke.
#include "engine/core/FrameSystem.h"
#include "engine/core/Handle.h"

#include <vector>

namespace engine {

class Animator;

class AnimationSystem final : public FrameSystem {
  public:
    static constexpr FramePhase kFramePhase = FramePhase::Animation;

    void Add(Animator& a);
    std::vector<Animator*> Animators() const;
    void Run(World& world) override;

  private:
    std::vector<SlotId> animators_;
};

} // namespace engine
