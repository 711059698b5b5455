#pragma once
// Frame time, time scale, real time and the wall clock. The main loop advances
// them once per frame; headless runs step exactly 1/60 s and derive the wall
// clock from the frame count so that a run repeats exactly; runs on the real
// clock derive it from the frames' real time, so that their records repeat too.
#include "engine/core/TimeSpan.h"

#include <cstdint>

namespace engine {

// Wall-clock local date and time, in ticks since 0001-01-01.
struct DateTime {
    std::int64_t ticks = 0;
    constexpr TimeSpan operator-(DateTime o) const { return TimeSpan(ticks - o.ticks); }
    constexpr DateTime operator+(TimeSpan s) const { return DateTime{ticks + s.Ticks()}; }
    constexpr auto operator<=>(const DateTime&) const = default;
};

// One world's clock; the world owns it and Time reads the world that is stepping.
struct TimeState {
    float delta = 0, unscaled = 0, scale = 1, time = 0, real = 0;
    int frame = 0, target = -1;
    bool frameClock = true;
    std::int64_t wallOffset = 0;
    std::int64_t realTicks = 0; // the frame's real time, in wall clock ticks
};

class Time {
  public:
    static float deltaTime();         // scaled seconds of this frame
    static float unscaledDeltaTime(); // seconds of this frame
    static float timeScale();
    static void SetTimeScale(float s);
    static float time(); // scaled seconds since start-up
    static float realtimeSinceStartup();
    static int frameCount(); // frames are numbered from 1
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static DateTime Now();

    // Driven by World::Step.
    static void BeginFrame(TimeState& t, double unscaledDelta, double realNow);
    // Tests move the headless wall clock on without running frames.
    static void AdvanceWallClock(TimeSpan by);
};

} // namespace engine
