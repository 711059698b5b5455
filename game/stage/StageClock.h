#pragma once
// Stage time stands still while the time scale is zero: the pause panel is open
// or the game is hidden. Everything of the stage that is counted in frames (the
// fall, the scale animation, flying labels, message waits) waits with it, so a
// pause skips nothing and pays nothing early.
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

inline bool StageTimeStands() {
    return engine::Time::timeScale() <= 0;
}

// Waits `count` frame ends of running stage time.
inline engine::Routine WaitStageFrameEnds(int count) {
    for (int i = 0; i < count;) {
        co_await engine::EndOfFrame{};
        if (!StageTimeStands()) ++i;
    }
}
