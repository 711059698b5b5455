/*
 * Holds pointer events and actions in one queue and replays them in arrival order when Deliver
 * runs. Each pointer event passes through Dispatch, where onDispatch may move its pointers, and
 * then Raise, which updates active_ before any handler is told. Handlers therefore find the new
 * state in Position and activePointers.
 */
#include "engine/input/TouchManager.h"

#include "engine/core/World.h"

#include <algorithm>

namespace engine {

void TouchManager::Queue(PointerPhase phase, std::vector<Pointer> pointers) {
    queue_.push_back({phase, std::move(pointers), {}});
}

void TouchManager::QueueAction(std::function<void()> action) {
    // The phase is a filler: Deliver tests the action first and never reads the phase when one is
    // set.
    queue_.push_back({PointerPhase::Pressed, {}, std::move(action)});
}

void TouchManager::Deliver() {
    // Handlers may queue more while this batch runs. Those entries go to the emptied queue_ and
    // wait for the next Deliver, and the reference into events stays valid.
    auto events = std::move(queue_);
    queue_.clear();
    for (std::size_t i = 0; i < events.size(); ++i) {
        auto& e = events[i];
        try {
            if (e.action)
                e.action();
            else
                Dispatch(e.phase, e.pointers);
        } catch (...) {
            // A handler that throws ends the frame; the events after it stay queued.
            queue_.insert(queue_.begin(), std::make_move_iterator(events.begin() + std::ptrdiff_t(i) + 1),
                          std::make_move_iterator(events.end()));
            throw;
        }
    }
}

bool TouchManager::Position(int id, glm::vec2& out) const {
    for (auto& p : active_)
        if (p.id == id) {
            out = p.position;
            return true;
        }
    return false;
}

void TouchManager::Dispatch(PointerPhase phase, const std::vector<Pointer>& pointers) {
    if (!onDispatch) return Raise(phase, pointers);
    std::vector<Pointer> seen = pointers;
    onDispatch(phase, seen);
    Raise(phase, seen);
}

void TouchManager::Raise(PointerPhase phase, const std::vector<Pointer>& pointers) {
    for (const Pointer& p : pointers) {
        auto it =
            std::find_if(active_.begin(), active_.end(), [&](const Pointer& a) { return a.id == p.id; });
        // A lifted pointer leaves active_ before its handlers run, so Position already returns
        // false for it. An update for an unknown id counts as a pointer that is down.
        if (phase == PointerPhase::Released) {
            if (it != active_.end()) active_.erase(it);
        } else if (it != active_.end()) {
            it->position = p.position;
        } else {
            active_.push_back(p);
        }
        uiPointer.Invoke(phase, p);
    }
    PointerEventArgs args{pointers};
    switch (phase) {
    case PointerPhase::Pressed:
        pointersPressed.Invoke(args);
        break;
    case PointerPhase::Updated:
        pointersUpdated.Invoke(args);
        break;
    case PointerPhase::Released:
        pointersReleased.Invoke(args);
        break;
    }
}

} // namespace engine
