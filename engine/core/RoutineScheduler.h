#pragma once
// The routine scheduler: started routines, their waits and their resumption at
// the frame's routine step (5) and end of frame (9).
#include "engine/core/Routine.h"
#include "engine/core/SlotPool.h"

#include <functional>
#include <vector>

namespace engine {

class Component;
class ObjectStore;
class RoutineScheduler;

struct RoutineState {
    enum class Wait { None, NextFrame, EndOfFrame, Until, Routine };
    RoutineScheduler* scheduler = nullptr; // of the world that runs it
    SlotId id;
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    SlotId owner;
    Wait wait = Wait::None;
    std::function<bool()> pred;
    int readyStep = 0; // a next-frame wait resumes from this world step on
    std::vector<SlotId> waiters;
    bool running = false;
    bool stopRequested = false;
};

class RoutineScheduler {
  public:
    RoutineScheduler(std::uint32_t worldSerial, const ObjectStore& objects)
        : routines_(worldSerial), objects_(objects) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step at once. A step that throws ends its routine and the
    // error goes on to the caller.
    RoutineHandle Start(Component& owner, Routine r);
    void Stop(RoutineHandle h);
    bool IsRunning(RoutineHandle h) const { return routines_.Get(h.id) != nullptr; }
    RoutineState* Resolve(SlotId id) const { return routines_.Get(id); }

    void ScheduleNextFrame(RoutineState& s);
    void ScheduleEndOfFrame(RoutineState& s);
    void ScheduleUntil(RoutineState& s, std::function<bool()> pred);
    void ScheduleAfter(RoutineState& s, SlotId target);

    void BeginFrame() { ++step_; }
    void RunNextFrame();  // step 5
    void RunEndOfFrame(); // step 9

  private:
    void Resume(RoutineState& s);
    void End(RoutineState& s);
    void Discard(RoutineState& s);

    SlotPool<RoutineState> routines_;
    const ObjectStore& objects_;
    std::vector<SlotId> nextFrame_, endOfFrame_;
    int step_ = 0; // frames begun so far, counting the one running
};

} // namespace engine
