// The game in a web page. The browser owns the loop: each frame is one call from
// requestAnimationFrame (emscripten_set_main_loop), running the same steps in the same
// order as the desktop loop in app/Runner.cpp: events, the world's frame, present. The
// browser paces the frames. There are no threads: pictures are drawn on first use.
#include "app/Options.h"
#include "app/StateDump.h"
#include "content/Content.h"
#include "content/DebugOverlay.h"
#include "engine/backend/SdlAudio.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Social.h"
#include "engine/sound/Sound.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <fmt/format.h>
#include <iostream>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Lives for the whole page: the browser calls Frame long after main has returned.
struct Game {
    engine::World world;
    std::unique_ptr<engine::SdlBackend> backend;
    std::unique_ptr<engine::SdlAudio> audio;
    Clock::time_point start, previous;
    int frame = 0;
    // Main-thread time spent in Frame, its sum and longest, for measuring (read by
    // ballast_frame_stats_json).
    double busyMs = 0, longestMs = 0;
    int busyFrames = 0;
};

Game* g_game = nullptr;

void Stop(const std::string& why) {
    emscripten_cancel_main_loop();
    std::cerr << "ballast: " << why << "\n";
    EM_ASM(
        {
            if (Module.onGameStopped) Module.onGameStopped(UTF8ToString($0));
        },
        why.c_str());
}

void Frame() {
    Game& g = *g_game;
    const double began = emscripten_get_now();
    try {
        ++g.frame;
        g.backend->PumpEvents(g.world); // a page is left, not quit: Escape does nothing here
        const auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - g.previous).count();
        if (g.frame == 1 || dt > 0.1) dt = g.frame == 1 ? 1.0 / 60.0 : 0.1;
        g.previous = now;
        g.world.Step(dt, std::chrono::duration<double>(now - g.start).count());
        g.backend->Present();
    } catch (const std::exception& e) {
        Stop(fmt::format("the game stopped at frame {}: {}", engine::Time::frameCount(), e.what()));
        return;
    }
    if (g.frame == 1) {
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
        return; // start-up, not counted
    }
    const double ms = emscripten_get_now() - began;
    g.busyMs += ms, g.longestMs = std::max(g.longestMs, ms), ++g.busyFrames;
}

// Makes the page's audio context before SDL does, which then uses it. A browser with Web
// Audio but no device to play on may throw from `new AudioContext()`, and a JavaScript error
// would end the game: returns why it failed, or "" when the context is there.
std::string MakeAudioContext() {
    char why[256] = "";
    EM_ASM(
        {
            try {
                var Context = window.AudioContext || window.webkitAudioContext;
                if (!Context) return; // SDL says so itself
                Module.SDL2 = Module.SDL2 || {};
                if (!Module.SDL2.audioContext) Module.SDL2.audioContext = new Context();
            } catch (e) {
                stringToUTF8(String(e && e.message || e), $0, $1);
            }
        },
        why, int(sizeof why));
    return why;
}

} // namespace

// The page's test and its measurements read the game through these.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ballast_state_json() {
    static std::string text;
    text = g_game ? app::DumpState(g_game->world).dump() : "null";
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* ballast_frame_stats_json() {
    static std::string text;
    const int n = g_game ? g_game->busyFrames : 0;
    text = fmt::format(R"({{"frames":{},"mainThreadMsPerFrame":{:.3f},"longestMs":{:.3f}}})", n,
                       n ? g_game->busyMs / n : 0.0, g_game ? g_game->longestMs : 0.0);
    if (g_game) g_game->busyMs = 0, g_game->longestMs = 0, g_game->busyFrames = 0;
    return text.c_str();
}

// Where a world point shows on the page, in CSS pixels from the canvas's top-left corner,
// as "[x,y]"; "null" before the main camera exists. The browser test aims its touches so.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ballast_world_to_page(float x, float y) {
    static std::string text;
    engine::Camera* cam = g_game ? engine::Camera::main() : nullptr;
    if (!cam) return "null";
    const glm::vec3 s = cam->WorldToScreenPoint({x, y, 0}); // drawable pixels, origin bottom-left
    const double ratio =
        EM_ASM_DOUBLE({ return Module.canvas.width / Math.max(Module.canvas.clientWidth, 1); });
    text = fmt::format("[{},{}]", s.x / ratio, (g_game->world.screenHeight - s.y) / ratio);
    return text.c_str();
}

// The page passes its query (?seed=S&scene=NAME) as command-line arguments.
int main(int argc, char** argv) {
    app::ParseResult parsed = app::ParseCommandLine(argc, argv);
    if (parsed.exitCode >= 0) {
        std::cerr << parsed.message;
        EM_ASM(
            {
                if (Module.onGameStopped) Module.onGameStopped(UTF8ToString($0));
            },
            parsed.message.c_str());
        return parsed.exitCode;
    }
    const app::Options& options = parsed.options;

    engine::Time::Reset();
    engine::Log::Clear();
    engine::Log::SetEcho(true);
    engine::Random::InitState(options.seed.value_or(std::uint64_t(Clock::now().time_since_epoch().count())));
    content::SetContentDir("/content"); // the page's preloaded files
    content::SetDebugOverlay(options.debug);
    engine::Sound::Reset();
    engine::Sound::SetMuted(options.mute);
    engine::sdk::Analytics::Reset();
    engine::sdk::Social::Reset();

    g_game = new Game();
    Game& g = *g_game;
    try {
        content::RegisterScenes(g.world);
    } catch (const content::ContentError& e) {
        Stop(fmt::format("bad content: {}", e.what()));
        return 2;
    }
    if (!g.world.HasScene(options.scene)) {
        Stop(fmt::format("no scene named '{}' (scenes: Title, Stage02, Result, Sketch)", options.scene));
        return 2;
    }

    SDL_SetHint(SDL_HINT_VIDEODRIVER, "emscripten"); // the canvas is the window; there is no DISPLAY
    g.backend = std::make_unique<engine::SdlBackend>(engine::BackendOptions{});
    if (!g.backend->ok()) {
        Stop(g.backend->error());
        return 1;
    }
    g.world.onRender = [](engine::World& w) { g_game->backend->Render(w); };
    // Cameras that scene code renders by hand (render targets) draw at once.
    g.world.onRenderCamera = [](engine::World& w, engine::Camera& c) { g_game->backend->RenderCamera(w, c); };
    g.backend->onDebugKey = [] { content::ToggleDebugOverlay(); };
    // Sound through SDL2_mixer into the page's Web Audio. Without an audio device the game
    // logs one line (SdlAudio's own, or the same here) and plays silent. M mutes, as in a window.
    if (const std::string why = MakeAudioContext(); !why.empty()) {
        engine::Log::Warning(fmt::format("Sound: no audio device ({}); the game plays silent", why));
    } else {
        g.audio = std::make_unique<engine::SdlAudio>();
        if (g.audio->ok()) engine::Sound::SetPlayer([](engine::Sound::Effect e) { g_game->audio->Play(e); });
    }
    // A hidden page (another tab, the phone locked) stops game time as a hidden window does.
    g.backend->onShownChanged = [](bool shown) { engine::sdk::Social::OnWindowVisibilityChanged(shown); };
    // A hidden page gets no more frames, so its events would wait until it is shown again:
    // take them at once, and the hide callback runs when the page goes, not when it comes back.
    emscripten_set_visibilitychange_callback(nullptr, false,
                                             [](int, const EmscriptenVisibilityChangeEvent*, void*) {
                                                 if (g_game) g_game->backend->PumpEvents(g_game->world);
                                                 return EM_FALSE;
                                             });

    g.world.LoadSceneAsync(options.scene);
    g.start = g.previous = Clock::now();
    emscripten_set_main_loop(Frame, 0, false); // 0: at the display's rate
    return 0;
}
