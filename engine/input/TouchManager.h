#pragma once
// The global touch manager: pointer pressed, updated and released events, each
// with the pointers concerned. Backends and replays queue events; the world
// delivers them in the input step of the frame.
#include "engine/core/Event.h"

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

class TouchManager {
public:
    Event<const PointerEventArgs&> pointersPressed;
    Event<const PointerEventArgs&> pointersUpdated;
    Event<const PointerEventArgs&> pointersReleased;

    void Queue(PointerPhase phase, std::vector<Pointer> pointers);
    void Deliver(); // step 2
    // Pointers currently down, by id (after the events delivered so far).
    const std::vector<Pointer>& activePointers() const { return active_; }

    // Called for every event before the global events, so that UI buttons can
    // follow the same fingers. Returns nothing; buttons do their own hit test.
    Event<PointerPhase, const Pointer&> uiPointer;

private:
    struct Queued {
        PointerPhase phase;
        std::vector<Pointer> pointers;
    };
    std::vector<Queued> queue_;
    std::vector<Pointer> active_;
};

} // namespace engine
