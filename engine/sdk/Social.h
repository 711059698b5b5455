#pragma once
// A local stand-in for the social-network service: initialisation with a
// completion and a hide callback, the is-initialised query and app activation.
#include <functional>
#include <optional>
#include <string>

namespace engine::sdk {

struct SocialSettings {
    bool initSucceeds = true; // false plays a service that fails to start
};

namespace Social {

void Configure(SocialSettings settings);

bool IsInitialized();
// Starts the service; the completion callback runs once the attempt is over
// (here at once). The hide callback receives whether the game is shown.
void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHide,
          std::optional<std::string> authResponse = std::nullopt);
void ActivateApp();

// Called by the window backend when the window is hidden (false) or shown (true).
void OnWindowVisibilityChanged(bool shown);

int initCount();
int activateCount();

} // namespace Social
} // namespace engine::sdk
