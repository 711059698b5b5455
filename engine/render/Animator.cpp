/*
 * Moves an animator through its current clip by frame time, sending the events it passes and then
 * posing the object. Play picks a state by name and rewinds it; Advance splits the frame's step
 * wherever the clip ends or wraps, and has FireEvents send each stretch. A handler may restart or
 * destroy the animator in the middle of a step, so both check the object handle and plays_ before
 * going on.
 */
#include "engine/render/Animator.h"

#include "engine/core/World.h"
#include "engine/render/AnimationSystem.h"

#include <cmath>

namespace engine {

void Animator::Awake() {
    world().System<AnimationSystem>().Add(*this);
    if (!defaultState.empty()) Play(defaultState);
}

const AnimationClip* Animator::Clip() const {
    for (auto& c : clips)
        if (c.name == state_) return &c;
    return nullptr;
}

void Animator::Play(const std::string& state) {
    bool known = false;
    for (auto& c : clips)
        known |= c.name == state;
    if (!known) return;
    state_ = state;
    time_ = 0;
    loops_ = 0;
    playing_ = true;
    fresh_ = true;
    ++plays_;
    if (auto* c = Clip(); c && c->sample) c->sample(gameObject(), 0);
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom) {
    GameObjectRef self = gameObjectRef();
    const unsigned play = plays_;
    for (auto& e : clip.events) {
        const bool after = includeFrom ? e.time >= from : e.time > from;
        if (after && e.time <= to) {
            if (!self) return;
            self->SendMessage(e.method);
            // An event may have played a state (even this one again) or destroyed the object.
            if (!self || plays_ != play) return;
        }
    }
}

void Animator::Advance(float dt) {
    const AnimationClip* clip = Clip();
    if (!playing_ || !clip) return;
    GameObjectRef self = gameObjectRef();
    const unsigned play = plays_;
    float remaining = dt * speed;
    // Events fire when the clip time passes them: (from, to], and at from too
    // on the first step of a play or a loop.
    while (true) {
        const float end = time_ + remaining;
        // A clip that neither loops nor has a length stays in this branch, so its time keeps
        // growing.
        if (end < clip->length || (!clip->loop && clip->length <= 0)) {
            FireEvents(*clip, time_, end, fresh_);
            if (!self || plays_ != play) return;
            fresh_ = false;
            time_ = end;
            break;
        }
        FireEvents(*clip, time_, clip->length, fresh_);
        if (!self || plays_ != play) return;
        // With length 1, time_ 0.9 and a step of 0.3, end is 1.2: 0.2 is carried past the wrap.
        remaining = end - clip->length;
        // A looping clip of length 0 must stop too, or remaining would never be used up.
        if (!clip->loop || clip->length <= 0) {
            time_ = clip->length;
            playing_ = false;
            fresh_ = false;
            break;
        }
        time_ = 0;
        fresh_ = true;
        ++loops_;
    }
    if (clip->sample) clip->sample(gameObject(), time_);
}

} // namespace engine
