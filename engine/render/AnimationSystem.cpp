#include "engine/render/AnimationSystem.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"

#include <algorithm>

namespace engine {

void AnimationSystem::Add(Animator& a) {
    animators_.push_back(ComponentSlot(&a));
}

std::vector<Animator*> AnimationSystem::Animators() const {
    std::vector<Animator*> out;
    for (SlotId id : animators_)
        if (auto* a = static_cast<Animator*>(ResolveComponent(id))) out.push_back(a);
    return out;
}

void AnimationSystem::Run(World& world) {
    std::erase_if(animators_, [&](SlotId id) { return !world.ResolveComponent(id); });
    // Animators that wake during the pass start with the next frame.
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto* a = static_cast<Animator*>(world.ResolveComponent(animators_[i]));
        if (a && a->isActiveAndEnabled()) a->Advance(Time::deltaTime());
    }
}

void World::RegisterAnimator(Animator& a) {
    System<AnimationSystem>().Add(a);
}

std::vector<Animator*> World::Animators() const {
    const AnimationSystem* s = FindSystem<AnimationSystem>();
    return s ? s->Animators() : std::vector<Animator*>{};
}

} // namespace engine
