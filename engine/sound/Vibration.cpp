/*
 * Turns a moment into a pattern of milliseconds, hands it to a vibrator and records whether that
 * happened. Muting is shared with the sound effects through Sound::Muted(). An installed vibrator
 * takes precedence; in a page build the browser's is the fallback.
 */
#include "engine/sound/Vibration.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/sound/Sound.h"

#include <algorithm>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine::Vibration {
namespace {

#if defined(__EMSCRIPTEN__)
// The page implements it (web/shell.html: Module.vibrate), so that a browser without
// navigator.vibrate, or one that refuses it, costs nothing here.
void PageVibrate(const std::vector<int>& pattern) {
    // EM_ASM takes a fixed number of arguments, so short patterns are padded with 0 and the count
    // lets slice cut the padding off: {12} travels as 12, 0, 0 with count 1 and arrives as [12].
    const auto at = [&](std::size_t i) { return i < pattern.size() ? pattern[i] : 0; };
    EM_ASM(
        {
            if (Module.vibrate) Module.vibrate([ $0, $1, $2 ].slice(0, $3));
        },
        at(0), at(1), at(2), int(std::min<std::size_t>(pattern.size(), 3)));
}
#endif

struct State {
    std::vector<Request> requests;
    std::function<void(const std::vector<int>&)> vibrator;
};
State& S() {
    return World::current().Local<State>();
}

} // namespace

std::vector<int> Pattern(Moment moment) {
    switch (moment) {
    case Moment::Land:
        return {12};
    case Moment::Line:
        return {35};
    case Moment::Overload:
        return {25, 60, 25};
    }
    return {};
}

void Buzz(Moment moment) {
    State& s = S();
    if (s.requests.size() >= kMaxKept) s.requests.erase(s.requests.begin());
    const bool muted = Sound::Muted();
    bool felt = false;
    if (!muted && s.vibrator) {
        s.vibrator(Pattern(moment));
        felt = true;
    }
#if defined(__EMSCRIPTEN__)
    if (!muted && !s.vibrator) {
        PageVibrate(Pattern(moment));
        felt = true;
    }
#endif
    // Appended last because felt is known only now; it means the pattern was handed over, not that
    // a device buzzed.
    s.requests.push_back({Time::frameCount(), moment, felt});
}

const std::vector<Request>& Requests() {
    return S().requests;
}

void SetVibrator(std::function<void(const std::vector<int>&)> vibrator) {
    S().vibrator = std::move(vibrator);
}

} // namespace engine::Vibration
