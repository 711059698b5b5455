#pragma once
// An animation controller: named states whose clips loop or end, and whose
// events call exposed operations on the components of the animated object.
#include "engine/core/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

struct AnimationEvent {
    float time = 0;     // seconds into the clip
    std::string method; // exposed operation called on the animated object
};

struct AnimationClip {
    std::string name;
    float length = 1; // seconds
    bool loop = false;
    std::vector<AnimationEvent> events;
    // Poses the object at a time of the clip (may be empty).
    std::function<void(GameObject&, float)> sample;
};

class Animator final : public Component {
  public:
    std::vector<AnimationClip> clips;
    std::string defaultState; // played when the animator wakes, if set
    float speed = 1;

    void Awake() override;
    const char* TypeName() const override { return "Animator"; }

    // Plays a state from its start; an unknown name is ignored.
    void Play(const std::string& state);
    const std::string& currentState() const { return state_; }
    float stateTime() const { return time_; }
    bool playing() const { return playing_; }
    int loopsCompleted() const { return loops_; }

    void Advance(float dt); // the frame's animation step

  private:
    const AnimationClip* Clip() const;
    void FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom);
    std::string state_;
    float time_ = 0;
    bool playing_ = false;
    bool fresh_ = false; // events at time 0 still to fire
    int loops_ = 0;
    unsigned plays_ = 0; // bumped by Play, so a step can tell it was restarted
};

} // namespace engine
