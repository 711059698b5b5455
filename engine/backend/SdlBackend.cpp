#include "engine/backend/SdlBackend.h"

#include "engine/backend/PointerInput.h"
#include "engine/backend/RendererChoice.h"
#include "engine/backend/ScreenMapping.h"
#include "engine/backend/SdlLibraries.h"
#include "engine/backend/render/SceneRenderer.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/ReferenceScreen.h"
#include "engine/core/TextEscape.h"
#include "engine/core/World.h"
#include "engine/input/TouchManager.h"
#include "engine/picture/PngEncode.h"
#include "engine/picture/Texture.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>
#include <string_view>
#include <thread>

namespace engine {
namespace {

constexpr glm::ivec2 kReference{kReferenceWidth, kReferenceHeight};

// SDL's drivers that open no window anyone can see.
bool IsInvisibleDriver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

Key KeyOf(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_F3:
        return Key::F3;
    case SDLK_m:
        return Key::M;
    default:
        return Key::Other;
    }
}

MouseButton ButtonOf(Uint8 b) {
    if (b == SDL_BUTTON_LEFT) return MouseButton::Left;
    if (b == SDL_BUTTON_RIGHT) return MouseButton::Right;
    return MouseButton::Other;
}

} // namespace

struct SdlBackend::Impl {
    BackendOptions options;
    std::string error;
    sdl::LibraryHold libs; // first: let go of after everything made with it
    sdl::Window window;
    sdl::Surface surface; // headless drawing surface
    sdl::Renderer renderer;
    std::unique_ptr<sdl::TextureCache> textures;
    std::unique_ptr<sdl::TextCache> texts;
    std::unique_ptr<sdl::SceneRenderer> scene;
    sdl::TexturePtr frame; // the last rendered frame, kept for Present and screenshots
    glm::ivec2 frameSize{0, 0};
    bool rendered = false;
    // The software renderer's window keeps what was shown last: only the parts of the
    // frame drawn since are copied to it. Anything else (GL's back buffer) gets it whole.
    bool software = false;    // the window draws with SDL's software renderer
    bool keepsShown = false;  // the window holds the last frame shown
    bool changedWhole = true; // the whole frame was drawn since it was last shown
    sdl::PixelRect changed;   // else the part drawn since
    std::string frameError;   // why the last frame could not be drawn
    PointerInput input;
    bool quit = false;
    bool shown = true;
    std::chrono::steady_clock::time_point nextFrame{};

    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }
    bool Open();
    bool OpenWindow();
    bool OpenHeadless();
    bool OpenRenderer();
    glm::ivec2 DrawableSize() const;
    void RefreshSizes(World& world);
    void HandleWindowEvent(const SDL_WindowEvent& e, World& world, SdlBackend& self);
    void SetShown(bool on, World& world, SdlBackend& self);
    sdl::Surface ReadFrame(std::string& why);
    bool EnsureFrame(glm::ivec2 size); // the frame texture of this size exists
};

void UsePageCanvas() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "emscripten");
}

bool SdlBackend::Impl::Open() {
    if (options.width < 0 || options.height < 0 || options.width > 16384 || options.height > 16384)
        return Fail(fmt::format("screen size {}x{} is out of range (1 to 16384 pixels a side)", options.width,
                                options.height));
    if (std::string why; !libs.HoldText(why)) return Fail(fmt::format("cannot start SDL_ttf: {}", why));
    if (std::string why; !sdl::TextCache::FontsAvailable(why)) return Fail(why);
    if (!(options.headless ? OpenHeadless() : OpenWindow())) return false;
    SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
    textures = std::make_unique<sdl::TextureCache>(renderer.get());
    texts = std::make_unique<sdl::TextCache>(renderer.get());
    scene = std::make_unique<sdl::SceneRenderer>(renderer.get(), *textures, *texts);
    return true;
}

bool SdlBackend::Impl::OpenHeadless() {
    const glm::ivec2 size =
        options.width > 0 && options.height > 0 ? glm::ivec2{options.width, options.height} : kReference;
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface)
        return Fail(fmt::format("cannot make a {}x{} drawing surface: {}", size.x, size.y, SDL_GetError()));
    renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) return Fail(fmt::format("cannot start the software renderer: {}", SDL_GetError()));
    return true;
}

namespace {
// The display settings that were tried, for the message when none answers.
std::string DisplaySettings() {
    std::string out;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name))
            out += fmt::format("{}{} is '{}'", out.empty() ? "" : ", ", name, QuoteText(value, 80));
    return out;
}
} // namespace

bool SdlBackend::Impl::OpenWindow() {
    // With no display SDL falls back to a driver that draws nowhere; a player would see
    // nothing while the game runs on. Only someone who asked for such a driver gets it.
    const bool driverChosen = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
    const char* display = std::getenv("DISPLAY");
    if (!driverChosen && !display && !std::getenv("WAYLAND_DISPLAY"))
        return Fail("cannot open a window: no display found (is DISPLAY or WAYLAND_DISPLAY set?); "
                    "use --headless to run without one");
    // A Wayland compositor is found through XDG_RUNTIME_DIR (or an absolute WAYLAND_DISPLAY);
    // without either, SDL's try at one only makes libwayland print an error of its own before
    // ours, so X11 is the one to try.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool x11Only =
        !driverChosen && display && !std::getenv("XDG_RUNTIME_DIR") && !(wayland && wayland[0] == '/');
    if (x11Only) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    std::string why;
    const bool started = libs.HoldSubsystems(SDL_INIT_VIDEO, why);
    if (x11Only) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started && x11Only)
        return Fail(
            fmt::format("cannot open a window: no display answers ({}); use --headless to run without one",
                        DisplaySettings()));
    // SDL's reason may hold the display's name as it is.
    if (!started) return Fail(fmt::format("cannot open a window: {}", OneLine(why)));
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverChosen && IsInvisibleDriver(driver ? driver : ""))
        return Fail(
            fmt::format("cannot open a window: no display answers ({}); use --headless to run without one",
                        DisplaySettings()));
    glm::ivec2 size{options.width, options.height};
    if (size.x <= 0 || size.y <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, kReference.x, kReference.y};
        size = FitPortraitWindow({usable.w, usable.h}, kReference);
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE |
                   (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
#if defined(__EMSCRIPTEN__)
    // The page always draws through WebGL: a canvas made for GL from the start, since SDL
    // would otherwise make the window again for its GL renderer, and every size it gives the
    // canvas on the way (nothing, one pixel, the whole screen) makes the browser allocate the
    // drawing buffer again.
    flags |= SDL_WINDOW_OPENGL;
#endif
    window.reset(
        SDL_CreateWindow("Ballast", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags));
    if (!window) return Fail(fmt::format("cannot open a {}x{} window: {}", size.x, size.y, SDL_GetError()));
    if (!OpenRenderer()) return false;
    shown = !options.hidden;
    return true;
}

namespace {
// The GL driver's renderer string, when the renderer draws through GL.
std::string GlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).rfind("opengl", 0) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}
} // namespace

// SDL's software renderer where no GPU is to be had: it starts in a fraction of the
// time a software GL stack takes and draws this 2D game's frames for less.
bool SdlBackend::Impl::OpenRenderer() {
    std::string why;
    const std::optional<RendererSetting> setting = ParseRendererSetting(std::getenv("BALLAST_RENDERER"), why);
    if (!setting) return Fail("cannot draw in the window: " + why);
    const bool automatic = !setting->forced;
    RendererKind kind = ChooseRenderer(*setting, automatic && RenderNodeAvailable());
    const char* reason = automatic ? "no GPU render node" : "BALLAST_RENDERER";
    if (kind == RendererKind::Accelerated) {
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_TARGETTEXTURE));
        if (automatic && renderer && IsSoftwareRasteriser(GlRendererName(renderer.get()))) {
            renderer.reset();
            kind = RendererKind::Software;
            reason = "the GL driver is a software rasteriser";
        }
    }
    if (!renderer) {
        // The window's pixels go to X11 (or the desktop) straight: by default SDL puts a
        // software renderer's window on a GL texture, which costs the GL stack's start-up
        // and a texture upload per frame. A setting in the environment still rules.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer) return Fail(fmt::format("cannot draw in the window: {}", SDL_GetError()));
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.get(), &info);
    software = info.name && std::string_view(info.name) == "software";
    if (kind == RendererKind::Software)
        Log::Host(LogLevel::Info, fmt::format("Renderer: {} ({})", info.name ? info.name : "?", reason));
    else
        Log::Host(LogLevel::Info, fmt::format("Renderer: {}", info.name ? info.name : "?"));
    return true;
}

glm::ivec2 SdlBackend::Impl::DrawableSize() const {
    if (surface) return {surface->w, surface->h};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer.get(), &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

void SdlBackend::Impl::RefreshSizes(World& world) {
    const glm::ivec2 drawable = DrawableSize();
    glm::ivec2 win = drawable;
    if (window) SDL_GetWindowSize(window.get(), &win.x, &win.y);
    input.SetSizes(win, drawable);
    world.screenWidth = drawable.x;
    world.screenHeight = drawable.y;
}

void SdlBackend::Impl::SetShown(bool on, World& world, SdlBackend& self) {
    if (on == shown) return;
    shown = on;
    if (!on)
        input.ReleaseAll(
            world.System<engine::TouchManager>()); // no finger stays down while nobody sees the game
    if (self.onShownChanged) self.onShownChanged(on);
}

void SdlBackend::Impl::HandleWindowEvent(const SDL_WindowEvent& e, World& world, SdlBackend& self) {
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        RefreshSizes(world);
        keepsShown = false; // the window's pixels are made anew
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        SetShown(false, world, self);
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        SetShown(true, world, self);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        quit = true;
        break;
    default:
        break;
    }
}

SdlBackend::SdlBackend(const BackendOptions& options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    if (!impl_->Open()) {
        // Release in order while the libraries are still up.
        impl_->scene.reset();
        impl_->texts.reset();
        impl_->textures.reset();
        impl_->renderer.reset();
        impl_->window.reset();
        impl_->surface.reset();
    }
}

SdlBackend::~SdlBackend() = default;

bool SdlBackend::ok() const {
    return impl_->error.empty();
}
const std::string& SdlBackend::error() const {
    return impl_->error;
}

bool SdlBackend::PumpEvents(World& world) {
    WorldScope active(world); // static calls inside (the main camera, the log) reach this world
    Impl& m = *impl_;
    if (!ok()) return false;
    m.RefreshSizes(world);
    if (!m.window) return !m.quit;
    TouchManager& touch = world.System<engine::TouchManager>();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            m.quit = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (onKey) onKey({KeyOf(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            m.input.Mouse(ButtonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                          {float(e.button.x), float(e.button.y)}, e.button.which == SDL_TOUCH_MOUSEID, touch);
            break;
        case SDL_MOUSEMOTION:
            m.input.MouseMotion({float(e.motion.x), float(e.motion.y)}, e.motion.which == SDL_TOUCH_MOUSEID,
                                touch);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touchpads report fingers too; only a touch screen's fingers are the player's.
            if (SDL_GetTouchDeviceType(e.tfinger.touchId) != SDL_TOUCH_DEVICE_DIRECT) break;
            const glm::vec2 at{e.tfinger.x, e.tfinger.y};
            const auto finger = std::int64_t(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN)
                m.input.FingerDown(finger, at, touch);
            else if (e.type == SDL_FINGERMOTION)
                m.input.FingerMotion(finger, at, touch);
            else
                m.input.FingerUp(finger, at, touch);
            break;
        }
        case SDL_WINDOWEVENT:
            m.HandleWindowEvent(e.window, world, *this);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            if (m.scene) m.scene->Forget(); // the kept frame is gone
            m.keepsShown = false;
            break;
        default:
            break;
        }
    }
    return !m.quit;
}

void SdlBackend::HoldSecondFinger(bool down, World& world) {
    WorldScope active(world); // static calls inside (the main camera, the log) reach this world
    if (ok()) impl_->input.SecondFingerKey(down, world.System<engine::TouchManager>());
}

void SdlBackend::Render(World& world) {
    WorldScope active(world); // static calls inside (the main camera, the log) reach this world
    Impl& m = *impl_;
    if (!ok()) return;
    const glm::ivec2 size{std::max(world.screenWidth, 1), std::max(world.screenHeight, 1)};
    if (!m.EnsureFrame(size)) return;
    m.frameError.clear();
    m.scene->Render(world, m.frame.get(), size);
    m.rendered = true;
    const sdl::DrawnArea& drawn = m.scene->lastDrawn();
    if (drawn.whole)
        m.changedWhole = true;
    else
        m.changed = sdl::Union(m.changed, drawn.rect);
}

bool SdlBackend::Impl::EnsureFrame(glm::ivec2 size) {
    if (frame && frameSize == size) return true;
    frame.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.x,
                                  size.y));
    frameSize = frame ? size : glm::ivec2{0, 0};
    changedWhole = true;
    if (scene) scene->Forget(); // a new frame may even take the old one's address
    // Every frame is opaque (the screen is cleared to opaque black first), so showing it
    // is a copy: blending it over the window's black cost a software renderer a pass.
    if (frame) SDL_SetTextureBlendMode(frame.get(), SDL_BLENDMODE_NONE);
    rendered = false;
    if (!frame) frameError = fmt::format("cannot make a {}x{} frame: {}", size.x, size.y, SDL_GetError());
    return bool(frame);
}

void SdlBackend::RedrawWhole() {
    if (impl_->scene) impl_->scene->Forget();
}

SdlBackend::DrawnPart SdlBackend::LastDrawn() const {
    if (!impl_->scene) return {};
    const sdl::DrawnArea& a = impl_->scene->lastDrawn();
    return {a.whole, a.rect.x, a.rect.y, a.rect.w, a.rect.h};
}

void SdlBackend::RenderCamera(World& world, Camera& camera) {
    WorldScope active(world); // static calls inside (the main camera, the log) reach this world
    Impl& m = *impl_;
    if (!ok()) return;
    const glm::ivec2 size{std::max(world.screenWidth, 1), std::max(world.screenHeight, 1)};
    if (!m.EnsureFrame(size)) return;
    m.scene->RenderCamera(world, camera, m.frame.get());
}

void SdlBackend::Present() {
    Impl& m = *impl_;
    if (!ok() || !m.window || !m.rendered) return;
    SDL_Renderer* r = m.renderer.get();
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(r, &outW, &outH);
    const bool covers = glm::ivec2{outW, outH} == m.frameSize;
    if (m.keepsShown && covers && !m.changedWhole) {
        if (!m.changed.empty()) {
            const SDL_Rect part{m.changed.x, m.changed.y, m.changed.w, m.changed.h};
            SDL_RenderCopy(r, m.frame.get(), &part, &part);
        }
    } else {
        // A frame that fills the window hides whatever the clear would leave.
        if (!(covers && m.software)) {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
        }
        SDL_RenderCopy(r, m.frame.get(), nullptr, nullptr);
    }
    SDL_RenderPresent(r);
    m.keepsShown = m.software && covers;
    m.changedWhole = false;
    m.changed = {};
}

sdl::Surface SdlBackend::Impl::ReadFrame(std::string& why) {
    if (!error.empty()) return why = error, nullptr;
    if (!frameError.empty()) return why = frameError, nullptr;
    if (!rendered) return why = "no frame has been drawn yet", nullptr;
    sdl::Surface shot(
        SDL_CreateRGBSurfaceWithFormat(0, frameSize.x, frameSize.y, 32, SDL_PIXELFORMAT_RGBA32));
    if (!shot) return why = fmt::format("cannot hold the frame: {}", SDL_GetError()), nullptr;
    SDL_SetRenderTarget(renderer.get(), frame.get());
    const int read =
        SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch);
    SDL_SetRenderTarget(renderer.get(), nullptr);
    if (read != 0) return why = fmt::format("cannot read the frame back: {}", SDL_GetError()), nullptr;
    return shot;
}

bool SdlBackend::SaveScreenshot(const std::string& pngPath, std::string& error) {
    if (pngPath.empty()) return error = "no file name given for the screenshot", false;
    sdl::Surface shot = impl_->ReadFrame(error);
    if (!shot) return false;
    // Encoded in memory, then written whole or not at all: a full disk leaves
    // no cut picture behind and an older file as it was.
    std::string png, why;
    if (!EncodePngRows(static_cast<const std::uint8_t*>(shot->pixels), shot->pitch, shot->w, shot->h, png,
                       why))
        return error = fmt::format("cannot encode '{}': {}", pngPath, why), false;
    return WriteFileAtomically(pngPath, png, error);
}

bool SdlBackend::CaptureFrame(Texture& out, std::string& error) {
    sdl::Surface shot = impl_->ReadFrame(error);
    if (!shot) return false;
    out.width = shot->w;
    out.height = shot->h;
    out.texels.assign(std::size_t(shot->w) * shot->h, 0);
    for (int y = 0; y < shot->h; ++y) // SDL rows run top-down
        std::memcpy(&out.texels[std::size_t(shot->h - 1 - y) * shot->w],
                    static_cast<const std::uint8_t*>(shot->pixels) + std::size_t(y) * shot->pitch,
                    std::size_t(shot->w) * 4);
    ++out.version;
    return true;
}

void SdlBackend::PaceFrame(int targetFps) {
    Impl& m = *impl_;
    if (!m.window) return;
    using namespace std::chrono;
    const auto period =
        duration_cast<steady_clock::duration>(duration<double>(1.0 / (targetFps > 0 ? targetFps : 60)));
    const auto now = steady_clock::now();
    if (m.nextFrame == steady_clock::time_point{} || now > m.nextFrame + period)
        m.nextFrame = now; // late: start afresh
    m.nextFrame += period;
    std::this_thread::sleep_until(m.nextFrame);
}

} // namespace engine
