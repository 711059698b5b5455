#include "engine/core/Time.h"

#include "engine/core/World.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {
TimeState& T() {
    return World::current().time();
}
// 2026-01-01 00:00:00, the fixed start of a headless run.
constexpr std::int64_t kHeadlessEpoch = 639'028'224'000'000'000;

DateTime SystemNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&secs, &local);
    const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count();
    const auto sinceUnix = micros + std::int64_t(local.tm_gmtoff) * 1'000'000;
    // 0001-01-01 to 1970-01-01 is 621355968000000000 ticks.
    return DateTime{621'355'968'000'000'000 + sinceUnix * 10};
}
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
    return SystemNow();
}

void Time::BeginFrame(TimeState& t, double unscaledDelta, double realNow) {
    ++t.frame;
    t.unscaled = float(unscaledDelta);
    t.delta = float(unscaledDelta * t.scale);
    t.time += t.delta;
    t.real = float(realNow);
}

void Time::AdvanceWallClock(TimeSpan by) {
    T().wallOffset += by.Ticks();
}

} // namespace engine
