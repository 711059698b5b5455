#include "engine/sdk/Social.h"

#include "engine/core/World.h"

namespace engine::sdk::Social {
namespace {

struct State {
    SocialSettings settings;
    bool initialized = false;
    int initCount = 0;
    int activateCount = 0;
    std::function<void(bool)> onHide;
};

State& S() {
    return World::current().Local<State>();
}

} // namespace

void Configure(SocialSettings settings) {
    S().settings = settings;
}

bool IsInitialized() {
    return S().initialized;
}

void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHide,
          std::optional<std::string>) {
    State& s = S();
    ++s.initCount;
    s.onHide = std::move(onHide);
    // Stored before the completion runs, so a completion that asks IsInitialized() gets this
    // attempt's outcome, failure included.
    s.initialized = s.settings.initSucceeds;
    if (onInitComplete) onInitComplete();
}

void ActivateApp() {
    // Activations before a successful Init are ignored and not counted.
    if (S().initialized) ++S().activateCount;
}

void OnWindowVisibilityChanged(bool shown) {
    // Copy: the callback may start the service again and replace itself.
    auto onHide = S().onHide;
    if (onHide) onHide(shown);
}

int initCount() {
    return S().initCount;
}
int activateCount() {
    return S().activateCount;
}

} // namespace engine::sdk::Social
