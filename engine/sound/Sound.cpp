/*
 * Records every requested effect in the current world and passes it on to the installed player, if
 * there is one. Muting silences the player but leaves the record complete, so a muted or headless
 * run logs the same requests as an audible one.
 */
#include "engine/sound/Sound.h"

#include "engine/core/World.h"

#include "engine/core/Time.h"

namespace engine::Sound {
namespace {
struct State {
    // The world's definition sets the starting mute; SetMuted and ToggleMute change only this
    // copy.
    explicit State(World& world) : muted(world.def().muted) {}
    std::vector<Request> requests;
    std::function<void(Effect)> player;
    bool muted = false;
};
State& S() {
    return World::current().Local<State>();
}
} // namespace

const char* EffectName(Effect effect) {
    switch (effect) {
    case Effect::Pick:
        return "pick";
    case Effect::Turn:
        return "turn";
    case Effect::Land:
        return "land";
    case Effect::Line:
        return "line";
    case Effect::Damage:
        return "damage";
    case Effect::TimeUp:
        return "timeup";
    case Effect::Result:
        return "result";
    case Effect::Button:
        return "button";
    case Effect::AllPlaced:
        return "allplaced";
    case Effect::Star:
        return "star";
    }
    return "unknown";
}

void Play(Effect effect) {
    State& s = S();
    // Makes room before the append, so the list stays within kMaxKept; once full, each call shifts
    // the remaining entries down by one.
    if (s.requests.size() >= kMaxKept) s.requests.erase(s.requests.begin());
    s.requests.push_back({Time::frameCount(), effect});
    if (!s.muted && s.player) s.player(effect);
}

const std::vector<Request>& Requests() {
    return S().requests;
}

void SetMuted(bool muted) {
    S().muted = muted;
}
bool Muted() {
    return S().muted;
}
void ToggleMute() {
    S().muted = !S().muted;
}

void SetPlayer(std::function<void(Effect)> player) {
    S().player = std::move(player);
}

} // namespace engine::Sound
