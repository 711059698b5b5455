#pragma once
// The handlers a component has added to gestures' events, so that it can
// remove exactly those again (in OnDisable). A gesture that has been
// destroyed in the meantime is skipped.
#include "engine/input/Gesture.h"

#include <functional>
#include <vector>

namespace engine {

class GestureLink {
  public:
    template <class G>
    void Add(const Ref<G>& gesture, GestureEvent G::*event, std::function<void(Gesture&)> handler) {
        G* g = gesture.get();
        if (!g) return;
        const SubscriptionId id = (g->*event).Add(std::move(handler));
        Ref<G> keep = gesture;
        removers_.push_back([keep, event, id] {
            if (G* live = keep.get()) (live->*event).Remove(id);
        });
    }
    void RemoveAll() {
        auto removers = std::move(removers_);
        removers_.clear();
        for (auto& r : removers)
            r();
    }

  private:
    std::vector<std::function<void()>> removers_;
};

} // namespace engine
