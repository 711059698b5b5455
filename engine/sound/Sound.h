#pragma once
// Sound effects as the game asks for them, kept by the world that is stepping. The game names an effect; the
// platform plays it if it has a player installed (a window with an audio
// device) and is not muted. Every request is kept with its frame number, so
// tests and state dumps can see what a player would have heard.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine::Sound {

enum class Effect : std::uint8_t { Pick, Turn, Land, Line, Damage, TimeUp, Result, Button, AllPlaced, Star };
inline constexpr int kEffectCount = 10;

// "pick", "turn", "land", "line", "damage", "timeup", "result", "button",
// "allplaced", "star".
const char* EffectName(Effect effect);

struct Request {
    int frame = 0; // the frame in which the game asked
    Effect effect = Effect::Pick;
};

// Asks for `effect`: recorded, and played unless muted or without a player.
void Play(Effect effect);

// The requests since the world began, oldest first; at most kMaxKept, the
// oldest dropped first.
inline constexpr std::size_t kMaxKept = 4096;
const std::vector<Request>& Requests();

void SetMuted(bool muted);
bool Muted();
void ToggleMute();

// The platform's player; empty: nothing is heard (headless runs, no device).
void SetPlayer(std::function<void(Effect)> player);

} // namespace engine::Sound
