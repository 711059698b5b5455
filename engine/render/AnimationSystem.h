#pragma once
// The world's animation system: every animator that woke, advanced by the frame
// time in step 6, in the order they woke.
#include "engine/core/ComponentList.h"
#include "engine/core/FrameSystem.h"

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
    ComponentList<Animator> animators_;
};

} // namespace engine
