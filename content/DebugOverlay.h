#pragma once
// The game manager's debug overlay (frame-rate read-out, log window, debug
// menu) is for developers: players never see it. `ballast --debug` shows it
// from the start; a key in the window shows or hides it during play.
namespace content {

// Whether the manager built next shows its overlay (default: no).
void SetDebugOverlay(bool shown);

// Shows or hides the overlay of the manager that exists now; false when there
// is none.
bool ToggleDebugOverlay();

} // namespace content
