#include "engine/core/Routine.h"

#include "engine/core/RoutineScheduler.h"

namespace engine {

std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.parent && !p.runningInline) {
        // A sub-routine that finished after waiting hands control back to its parent.
        p.state->leaf = p.parent;
        return p.parent;
    }
    return std::noop_coroutine();
}

bool Routine::InlineAwaiter::await_suspend(Handle parent) {
    auto& cp = child.promise();
    cp.state = parent.promise().state;
    cp.parent = parent;
    cp.state->leaf = child;
    // Step the child here rather than by symmetric transfer: a long chain of
    // children that finish at once must not grow the stack.
    cp.runningInline = true;
    child.resume();
    cp.runningInline = false;
    if (child.done()) {
        cp.state->leaf = parent;
        return false;
    }
    return true;
}

// Each awaiter reaches its world's scheduler through the routine's own state.
bool RoutineHandle::Awaiter::await_suspend(Routine::Handle h) {
    RoutineState& s = *h.promise().state;
    if (!s.scheduler->IsRunning(RoutineHandle{target})) return false;
    s.leaf = h;
    s.scheduler->ScheduleAfter(s, target);
    return true;
}

void NextFrame::await_suspend(Routine::Handle h) {
    RoutineState& s = *h.promise().state;
    s.leaf = h;
    s.scheduler->ScheduleNextFrame(s);
}

void EndOfFrame::await_suspend(Routine::Handle h) {
    RoutineState& s = *h.promise().state;
    s.leaf = h;
    s.scheduler->ScheduleEndOfFrame(s);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    RoutineState& s = *h.promise().state;
    s.leaf = h;
    s.scheduler->ScheduleUntil(s, pred);
}

} // namespace engine
