// The game in a web page. The browser owns the loop: each frame is one call from
// requestAnimationFrame (emscripten_set_main_loop) into the same GameRun the desktop
// uses (app/GameRun.h), on the real clock. The browser paces the frames. There are no
// threads: pictures are drawn on first use.
#include "app/GameRun.h"
#include "app/Options.h"
#include "app/StateDump.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/TextEscape.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fmt/format.h>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Lives for the whole page: the browser calls Frame long after main has returned.
struct Page {
    std::ostringstream out, err; // the run's messages, passed on to the console and the error panel
    std::unique_ptr<app::GameRun> run;
    int frame = 0;
    // Main-thread time spent in Frame, its sum and longest, for measuring (read by
    // ballast_frame_stats_json).
    double busyMs = 0, longestMs = 0;
    int busyFrames = 0;
};

Page* g_page = nullptr;

// The run's lines go to the console; the last one, the reason it stopped, to the page's panel.
void PassOnMessages(Page& p) {
    std::string text = p.err.str();
    if (text.empty()) return;
    p.err.str("");
    std::fputs(text.c_str(), stderr);
    text.erase(text.find_last_not_of('\n') + 1);
    const std::size_t lastLine = text.rfind('\n');
    std::string why = lastLine == std::string::npos ? text : text.substr(lastLine + 1);
    if (why.starts_with("ballast: ")) why.erase(0, 9);
    EM_ASM(
        {
            if (Module.onGameStopped) Module.onGameStopped(UTF8ToString($0));
        },
        why.c_str());
}

void Frame() {
    Page& p = *g_page;
    const double began = emscripten_get_now();
    ++p.frame;
    if (!p.run->Frame()) {
        emscripten_cancel_main_loop();
        p.run->Finish();
        PassOnMessages(p);
        return;
    }
    if (p.frame == 1) {
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
        return; // start-up, not counted
    }
    const double ms = emscripten_get_now() - began;
    p.busyMs += ms, p.longestMs = std::max(p.longestMs, ms), ++p.busyFrames;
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
    text = g_page && g_page->run ? app::DumpState(g_page->run->world()).dump() : "null";
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* ballast_frame_stats_json() {
    static std::string text;
    const int n = g_page ? g_page->busyFrames : 0;
    text = fmt::format(R"({{"frames":{},"mainThreadMsPerFrame":{:.3f},"longestMs":{:.3f}}})", n,
                       n ? g_page->busyMs / n : 0.0, g_page ? g_page->longestMs : 0.0);
    if (g_page) g_page->busyMs = 0, g_page->longestMs = 0, g_page->busyFrames = 0;
    return text.c_str();
}

// Where a world point shows on the page, in CSS pixels from the canvas's top-left corner,
// as "[x,y]"; "null" before the main camera exists. The browser test aims its touches so.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ballast_world_to_page(float x, float y) {
    static std::string text;
    engine::Camera* cam = g_page && g_page->run ? engine::Camera::main(g_page->run->world()) : nullptr;
    if (!cam) return "null";
    const glm::vec3 s = cam->WorldToScreenPoint({x, y, 0}); // drawable pixels, origin bottom-left
    const double ratio =
        EM_ASM_DOUBLE({ return Module.canvas.width / Math.max(Module.canvas.clientWidth, 1); });
    text = fmt::format("[{},{}]", s.x / ratio, (g_page->run->world().screenHeight - s.y) / ratio);
    return text.c_str();
}

// The page's own calls into the game (pausing when the phone turns to landscape): queued
// for the next input step, as a replay's send line is. Names no active object exposes are logged.
extern "C" EMSCRIPTEN_KEEPALIVE void ballast_send(const char* object, const char* method) {
    if (g_page && g_page->run && object && method) g_page->run->Send(object, method);
}

namespace {

// The page's query as the run's options. The shell passes only --seed S, --scene NAME and
// --debug (web/shell.html), so the page reads those three itself and links none of the
// desktop's command line. Returns why a value is refused, or nothing.
std::optional<std::string> ReadQuery(int argc, char** argv, app::Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--debug") {
            o.debug = true;
            continue;
        }
        if ((word != "--seed" && word != "--scene") || i + 1 == argc)
            return fmt::format("?{}: not a setting of the page (it takes seed, scene and debug)",
                               engine::QuoteText(word.substr(word.starts_with("--") ? 2 : 0)));
        const std::string value = argv[++i];
        if (word == "--scene") {
            if (value.empty()) return std::string("?scene=: the name is empty");
            o.scene = value;
            continue;
        }
        std::uint64_t seed = 0;
        const char* end = value.data() + value.size();
        const auto read = std::from_chars(value.data(), end, seed);
        if (value.empty() || value[0] < '0' || value[0] > '9' || read.ec != std::errc() || read.ptr != end)
            return fmt::format("?seed=: expected a whole number from 0 to {}, got '{}'",
                               std::numeric_limits<std::uint64_t>::max(), engine::QuoteText(value));
        o.seed = seed;
    }
    return std::nullopt;
}

} // namespace

// The page passes its query (?seed=S&scene=NAME&debug) as command-line arguments.
int main(int argc, char** argv) {
    app::Options options;
    if (const std::optional<std::string> why = ReadQuery(argc, argv, options)) {
        const std::string message = "ballast: " + *why + "\n";
        std::fputs(message.c_str(), stderr);
        EM_ASM(
            {
                if (Module.onGameStopped) Module.onGameStopped(UTF8ToString($0));
            },
            message.c_str());
        return 2;
    }
    if (options.contentDir.empty()) options.contentDir = "/content"; // the page's preloaded files

    engine::UsePageCanvas(); // the canvas is the window; there is no DISPLAY
    g_page = new Page();
    Page& p = *g_page;
    app::RunHooks hooks;
    // Sound through the page's Web Audio (web/PageAudio.cpp); without a device the game plays silent.
    hooks.prepareAudio = MakeAudioContext;
    p.run = std::make_unique<app::GameRun>(options, app::RunHost::Page, p.out, p.err, hooks);
    if (const int code = p.run->Start(); code >= 0) {
        PassOnMessages(p);
        return code;
    }
    // A hidden page gets no more frames, so its events would wait until it is shown again:
    // take them at once, and the hide callback runs when the page goes, not when it comes back.
    emscripten_set_visibilitychange_callback(nullptr, false,
                                             [](int, const EmscriptenVisibilityChangeEvent*, void*) {
                                                 if (g_page && g_page->run) g_page->run->PumpEvents();
                                                 return EM_FALSE;
                                             });
    emscripten_set_main_loop(Frame, 0, false); // 0: at the display's rate
    return 0;
}
