#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/ObjectStore.h"

#include <algorithm>

namespace engine {

RoutineHandle RoutineScheduler::Start(Component& owner, Routine r) {
    if (!r) return {};
    auto* s = new RoutineState();
    s->scheduler = this;
    s->id = routines_.Insert(s);
    s->root = r.Release();
    s->root.promise().state = s;
    s->leaf = s->root;
    s->owner = owner.id_;
    RoutineHandle h{s->id};
    owner.routines_.push_back(h);
    std::erase_if(owner.routines_, [&](RoutineHandle x) { return !routines_.Get(x.id); });
    Resume(*s);
    return h;
}

void RoutineScheduler::Resume(RoutineState& s) {
    s.wait = RoutineState::Wait::None;
    s.pred = nullptr;
    s.running = true;
    try {
        s.leaf.resume();
    } catch (...) {
        // The routine cannot go on: it ends here, and the frame ends with the error.
        s.running = false;
        Discard(s);
        throw;
    }
    s.running = false;
    if (s.root.done() || s.stopRequested) End(s);
}

// Frees a routine without waking what waits on it.
void RoutineScheduler::Discard(RoutineState& s) {
    Routine::Handle root = s.root;
    routines_.Erase(s.id);
    delete &s;
    root.destroy();
}

void RoutineScheduler::End(RoutineState& s) {
    if (s.running) {
        s.stopRequested = true;
        return;
    }
    std::vector<SlotId> waiters = std::move(s.waiters);
    Discard(s);
    // Whoever waited on this routine goes on now, right after it ended; a waiter
    // whose own object is being hidden or removed ends with it instead.
    for (SlotId w : waiters) {
        RoutineState* ws = routines_.Get(w);
        if (!ws || ws->wait != RoutineState::Wait::Routine) continue;
        if (objects_.OwnerIsLeaving(ws->owner))
            End(*ws);
        else
            Resume(*ws);
    }
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (RoutineState* s = routines_.Get(h.id)) End(*s);
}

// A wait issued before this frame's routine step (in input, start or update)
// still belongs to the next frame.
void RoutineScheduler::ScheduleNextFrame(RoutineState& s) {
    s.wait = RoutineState::Wait::NextFrame;
    s.readyStep = step_ + 1;
    nextFrame_.push_back(s.id);
}

void RoutineScheduler::ScheduleEndOfFrame(RoutineState& s) {
    s.wait = RoutineState::Wait::EndOfFrame;
    endOfFrame_.push_back(s.id);
}

void RoutineScheduler::ScheduleUntil(RoutineState& s, std::function<bool()> pred) {
    s.wait = RoutineState::Wait::Until;
    s.pred = std::move(pred);
    s.readyStep = step_ + 1;
    nextFrame_.push_back(s.id);
}

void RoutineScheduler::ScheduleAfter(RoutineState& s, SlotId target) {
    s.wait = RoutineState::Wait::Routine;
    if (RoutineState* t = routines_.Get(target)) t->waiters.push_back(s.id);
}

namespace {
// After an error, the routines of the list not yet visited keep their waits.
void KeepUnvisited(std::vector<SlotId>& queue, const std::vector<SlotId>& list, std::size_t next) {
    queue.insert(queue.begin(), list.begin() + std::ptrdiff_t(next), list.end());
}
} // namespace

void RoutineScheduler::RunNextFrame() {
    auto list = std::move(nextFrame_);
    nextFrame_.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const SlotId id = list[i];
        RoutineState* s = routines_.Get(id);
        if (!s) continue;
        try {
            if (s->readyStep > step_) {
                nextFrame_.push_back(id);
            } else if (s->wait == RoutineState::Wait::NextFrame) {
                Resume(*s);
            } else if (s->wait == RoutineState::Wait::Until) {
                auto pred = s->pred;
                if (!pred || pred()) {
                    if ((s = routines_.Get(id)) && s->wait == RoutineState::Wait::Until) Resume(*s);
                } else {
                    nextFrame_.push_back(id);
                }
            }
        } catch (...) {
            // A condition that threw ends its routine as a step would.
            if (RoutineState* left = routines_.Get(id); left && !left->running) Discard(*left);
            KeepUnvisited(nextFrame_, list, i + 1);
            throw;
        }
    }
}

void RoutineScheduler::RunEndOfFrame() {
    auto list = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        RoutineState* s = routines_.Get(list[i]);
        if (!s || s->wait != RoutineState::Wait::EndOfFrame) continue;
        try {
            Resume(*s);
        } catch (...) {
            KeepUnvisited(endOfFrame_, list, i + 1);
            throw;
        }
    }
}

} // namespace engine
