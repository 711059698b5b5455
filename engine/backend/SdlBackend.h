#pragma once
// The SDL2 window, renderer and event pump. Headless mode draws through SDL's
// software renderer into memory, needs no display and gives the same pixels
// on every run. Nothing outside engine/backend includes SDL.
#include "engine/input/KeyEvent.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class World;
struct Texture;
class Camera;

struct BackendOptions {
    bool headless = false;
    int width = 0, height = 0; // 0: the reference screen (ReferenceScreen.h), scaled to fit the desktop
    bool hidden = false;       // windowed: create the window hidden
};

// In a web page: the window is the page's canvas, and there is no display to look
// for. Call before the first SdlBackend opens.
void UsePageCanvas();

class SdlBackend {
  public:
    explicit SdlBackend(const BackendOptions& options);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool ok() const;
    const std::string& error() const;

    // Window and input events become pointer events of the world's touch
    // manager, keys go to onKey as they are; keeps the world's screen size
    // equal to the drawable size. Returns false once the window is closed.
    bool PumpEvents(World& world);
    // Holds the second finger down at the mouse, or lets it go (a key's finger).
    void HoldSecondFinger(bool down, World& world);
    // Draws the world's cameras and canvases (install as world.onRender).
    void Render(World& world);
    // The next Render draws the whole frame, not only what changed since the last one.
    void RedrawWhole();
    // The part of the frame the last Render drew: all of it, or a rectangle (pixels,
    // origin top-left; empty when nothing had changed).
    struct DrawnPart {
        bool whole = true;
        int x = 0, y = 0, width = 0, height = 0;
    };
    DrawnPart LastDrawn() const;
    // Draws one camera at once (install as world.onRenderCamera).
    void RenderCamera(World& world, Camera& camera);
    // Shows the last rendered frame in the window.
    void Present();
    // Writes the last rendered frame as PNG.
    bool SaveScreenshot(const std::string& pngPath, std::string& error);
    // Copies the last rendered frame into `out` (RGBA texels, row 0 at the bottom).
    bool CaptureFrame(Texture& out, std::string& error);
    // Sleeps to keep the target frame rate (windowed only).
    void PaceFrame(int targetFps);

    // Called with false when the window is minimised or hidden, true when shown again.
    std::function<void(bool shown)> onShownChanged;
    // Called for every key pressed or released; what a key does is the app's choice.
    std::function<void(const KeyEvent&)> onKey;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
