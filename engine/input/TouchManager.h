#pragma once
// The global touch manager: pointer pressed, updated and released events, each
// with the pointers concerned. Backends and replays queue events; the world
// delivers them in the input step of the frame.
#include "engine/core/Event.h"
#include "engine/core/FrameSystem.h"

#include <functional>
#include <glm/vec2.hpp>
#include <vector>

namespace engine {

struct Pointer {
    int id = 0;
    glm::vec2 position{0, 0}; // screen pixels, origin bottom-left
};

struct PointerEventArgs {
    std::vector<Pointer> pointers;
};

enum class PointerPhase { Pressed, Updated, Released };

// The world's input system: World::touch() finds it.
class TouchManager final : public FrameSystem {
  public:
    static constexpr FramePhase kFramePhase = FramePhase::Input;
    void Run(World&) override { Deliver(); }

    Event<const PointerEventArgs&> pointersPressed;
    Event<const PointerEventArgs&> pointersUpdated;
    Event<const PointerEventArgs&> pointersReleased;

    void Queue(PointerPhase phase, std::vector<Pointer> pointers);
    // An action run in the input step, in order with the queued pointer events
    // (replays use it for `send` lines and for world points that need the camera).
    void QueueAction(std::function<void()> action);
    void Deliver(); // step 2
    // Raises one pointer event now (from a queued action).
    void Dispatch(PointerPhase phase, const std::vector<Pointer>& pointers);
    // Forgets the events queued for the next input step (a watched run takes no live input).
    void DropQueued() { queue_.clear(); }
    // Sees every pointer event as it is raised and may move its pointers: the app records
    // what the player did, on whole pixels.
    std::function<void(PointerPhase, std::vector<Pointer>&)> onDispatch;
    // Last position of a pointer that is down, if it is.
    bool Position(int id, glm::vec2& out) const;
    // Pointers currently down, by id (after the events delivered so far).
    const std::vector<Pointer>& activePointers() const { return active_; }

    // Called for every event before the global events, so that UI buttons can
    // follow the same fingers. Returns nothing; buttons do their own hit test.
    Event<PointerPhase, const Pointer&> uiPointer;

  private:
    void Raise(PointerPhase phase, const std::vector<Pointer>& pointers);
    struct Queued {
        PointerPhase phase;
        std::vector<Pointer> pointers;
        std::function<void()> action;
    };
    std::vector<Queued> queue_;
    std::vector<Pointer> active_;
};

} // namespace engine
