#include "engine/input/TouchManager.h"

#include <algorithm>

namespace engine {

void TouchManager::Queue(PointerPhase phase, std::vector<Pointer> pointers) {
    queue_.push_back({phase, std::move(pointers)});
}

void TouchManager::Deliver() {
    auto events = std::move(queue_);
    queue_.clear();
    for (auto& e : events) {
        for (const Pointer& p : e.pointers) {
            auto it = std::find_if(active_.begin(), active_.end(), [&](const Pointer& a) { return a.id == p.id; });
            if (e.phase == PointerPhase::Released) {
                if (it != active_.end()) active_.erase(it);
            } else if (it != active_.end()) {
                it->position = p.position;
            } else {
                active_.push_back(p);
            }
            uiPointer.Invoke(e.phase, p);
        }
        PointerEventArgs args{e.pointers};
        switch (e.phase) {
        case PointerPhase::Pressed: pointersPressed.Invoke(args); break;
        case PointerPhase::Updated: pointersUpdated.Invoke(args); break;
        case PointerPhase::Released: pointersReleased.Invoke(args); break;
        }
    }
}

} // namespace engine
