/*
 * Keeps the frame timing in one shared state that BeginFrame moves on and the getters read. The
 * wall clock comes from the frame count plus an offset while the frame clock is on, as it is from
 * the start, and otherwise from the system's local time.
 */
#include "engine/core/Time.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {
struct State {
    float delta = 0, unscaled = 0, scale = 1, time = 0, real = 0;
    int frame = 0, target = -1;
    bool frameClock = true;
    std::int64_t wallOffset = 0;
};
State g;
// 2026-01-01 00:00:00, the fixed start of a headless run.
constexpr std::int64_t kHeadlessEpoch = 639'028'224'000'000'000;

DateTime SystemNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&secs, &local);
    const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count();
    // The zone's offset from UTC is added so that the ticks read as local time; a microsecond is
    // ten ticks.
    const auto sinceUnix = micros + std::int64_t(local.tm_gmtoff) * 1'000'000;
    // 0001-01-01 to 1970-01-01 is 621355968000000000 ticks.
    return DateTime{621'355'968'000'000'000 + sinceUnix * 10};
}
} // namespace

float Time::deltaTime() {
    return g.delta;
}
float Time::unscaledDeltaTime() {
    return g.unscaled;
}
float Time::timeScale() {
    return g.scale;
}
void Time::SetTimeScale(float s) {
    g.scale = s < 0 ? 0 : s;
}
float Time::time() {
    return g.time;
}
float Time::realtimeSinceStartup() {
    return g.real;
}
int Time::frameCount() {
    return g.frame;
}
int Time::targetFrameRate() {
    return g.target;
}
void Time::SetTargetFrameRate(int fps) {
    g.target = fps;
}

DateTime Time::Now() {
    // Multiplying before dividing loses less than a tick however many frames have run: frame 1
    // adds 166,666 ticks, frame 60 exactly 10,000,000.
    if (g.frameClock)
        return DateTime{kHeadlessEpoch + g.wallOffset +
                        std::int64_t(g.frame) * TimeSpan::TicksPerSecond / 60};
    return SystemNow();
}

void Time::BeginFrame(double unscaledDelta, double realNow) {
    ++g.frame;
    g.unscaled = float(unscaledDelta);
    // A scale set during a frame first counts in the next BeginFrame.
    g.delta = float(unscaledDelta * g.scale);
    g.time += g.delta;
    g.real = float(realNow);
}

void Time::AdvanceWallClock(TimeSpan by) {
    g.wallOffset += by.Ticks();
}
void Time::UseFrameClock(bool on) {
    g.frameClock = on;
}
void Time::Reset() {
    g = State{};
}

} // namespace engine
