#pragma once
// How a subsystem (input, animation, triggers) takes its part of the frame.
// The core calls each phase at its place in World::Step and knows nothing else of
// the systems; they live in engine/input, engine/render and engine/physics. The
// picture itself (step 8) is the backend's, through World::onRender.
namespace engine {

class World;

// The frame's steps that belong to subsystems, in frame order.
enum class FramePhase {
    Input,     // step 2: pointer and gesture events, replay lines
    Animation, // step 6: animators advance and fire their events
    Triggers,  // step 7: 2D and 3D trigger contacts
};

class FrameSystem {
  public:
    virtual ~FrameSystem() = default;
    // The system's work in its phase, once per frame.
    virtual void Run(World& world) = 0;
};

} // namespace engine
