#include "engine/render/AnimationSystem.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"

namespace engine {

void AnimationSystem::Add(Animator& a) {
    animators_.Add(a);
}

std::vector<Animator*> AnimationSystem::Animators() const {
    return animators_.Live();
}

void AnimationSystem::Run(World&) {
    animators_.DropRemoved();
    // Animators that wake during the pass start with the next frame.
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Events fired by an earlier Advance can wake or destroy animators, so each entry is
        // fetched by index and tested for null when its turn comes.
        Animator* a = animators_[i];
        if (a && a->isActiveAndEnabled()) a->Advance(Time::deltaTime());
    }
}

} // namespace engine
