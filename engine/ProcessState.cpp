/*
 * Clears the clock, log and sound before applying the caller's settings to them, seeds the random
 * generator, and resets the two SDK services, which take no settings.
 */
#include "engine/ProcessState.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Social.h"
#include "engine/sound/Sound.h"

namespace engine {

void ResetProcessState(const ProcessSettings& settings) {
    Time::Reset();
    Time::UseFrameClock(settings.frameClock);
    Log::Clear();
    Log::SetEchoFrom(settings.echoFrom);
    Random::InitState(settings.seed);
    Sound::Reset();
    Sound::SetMuted(settings.muted);
    sdk::Analytics::Reset();
    sdk::Social::Reset();
}

} // namespace engine
