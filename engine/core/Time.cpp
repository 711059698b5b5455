#include "engine/core/Time.h"

#include "engine/core/World.h"

#include <cmath>

namespace engine {
namespace {
TimeState& T() {
    return World::current().time();
}
// 2026-01-01 00:00:00, the fixed start of every run's wall clock: a recorded run
// carries no date, and the game only ever measures spans of it.
constexpr std::int64_t kHeadlessEpoch = 639'028'224'000'000'000;

} // namespace

float Time::deltaTime() {
    return T().delta;
}
float Time::unscaledDeltaTime() {
    return T().unscaled;
}
float Time::timeScale() {
    return T().scale;
}
void Time::SetTimeScale(float s) {
    T().scale = s < 0 ? 0 : s;
}
float Time::time() {
    return T().time;
}
float Time::realtimeSinceStartup() {
    return T().real;
}
int Time::frameCount() {
    return T().frame;
}
int Time::targetFrameRate() {
    return T().target;
}
void Time::SetTargetFrameRate(int fps) {
    T().target = fps;
}

DateTime Time::Now() {
    TimeState& g = T();
    if (g.frameClock)
        return DateTime{kHeadlessEpoch + g.wallOffset +
                        std::int64_t(g.frame) * TimeSpan::TicksPerSecond / 60};
    // On the real clock the wall clock moves with the frames' real time, which a run's
    // record holds: its playback reads the same spans.
    return DateTime{kHeadlessEpoch + g.wallOffset + g.realTicks};
}

void Time::BeginFrame(TimeState& t, double unscaledDelta, double realNow) {
    ++t.frame;
    t.unscaled = float(unscaledDelta);
    t.delta = float(unscaledDelta * t.scale);
    t.time += t.delta;
    t.real = float(realNow);
    t.realTicks = std::llround(realNow * double(TimeSpan::TicksPerSecond));
}

void Time::AdvanceWallClock(TimeSpan by) {
    T().wallOffset += by.Ticks();
}

} // namespace engine
