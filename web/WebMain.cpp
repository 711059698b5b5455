// The game in a web page. The browser owns the loop: each frame is one call from
// requestAnimationFrame (emscripten_set_main_loop) into the same GameRun the desktop
// uses (app/GameRun.h), on the real clock. The browser paces the frames. There are no
// threads: pictures are drawn on first use.
//
// Every stage run is recorded as it is played; SHARE hands its link (the page's address
// with "#run=") to the share sheet or the clipboard. Opened with such a link the page
// plays that run instead, with a REPLAY badge and its controls, and records nothing.
#include "app/GameRun.h"
#include "app/Options.h"
#include "app/RunIdentity.h"
#include "app/RunLink.h"
#include "app/StateDump.h"
#include "content/ShareButton.h"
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
    // A watched run: its speed, whether it skips to its end, and the browser's time
    // not yet played.
    bool watching = false, skipping = false;
    int speed = 1;
    double lastNow = 0, budgetMs = 0;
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

// The controls over a watched run, and what they say once it has ended.
EM_JS(void, ShowWatchControls, (), {
    var bar = document.createElement("div");
    bar.id = "ballast-watch";
    bar.style.cssText =
        "position:fixed;left:50%;transform:translateX(-50%);" +
        "top:calc(env(safe-area-inset-top, 0px) + 8px);display:flex;gap:5px;align-items:center;" +
        "flex-wrap:wrap;justify-content:center;width:max-content;max-width:calc(100vw - 8px);" +
        "z-index:20;font:bold 15px sans-serif;color:#fff;user-select:none;-webkit-user-select:none";
    var badge = document.createElement("span");
    badge.id = "ballast-watch-badge";
    badge.textContent = "REPLAY";
    badge.style.cssText = "background:#d8343f;border-radius:6px;padding:7px 10px;letter-spacing:1px";
    bar.appendChild(badge);
    function button(label, act) {
        var b = document.createElement("button");
        b.textContent = label;
        b.dataset.watch = label;
        b.style.cssText = "font:inherit;color:#fff;background:#2c3a66;border:2px solid #6c7cb0;" +
                          "border-radius:6px;padding:5px 8px;min-width:44px;min-height:36px";
        b.addEventListener(
            "click", function(e) {
                e.stopPropagation();
                act(b);
            });
        bar.appendChild(b);
        return b;
    }
    var speeds = [];
    [ 1, 2, 4 ].forEach(function(n) {
        speeds.push(button(
            n + "x", function(b) {
                Module._ballast_watch_speed(n);
                speeds.forEach(function(s) { s.style.background = s == b ? "#d98a1c" : "#2c3a66"; });
            }));
    });
    speeds[0].style.background = "#d98a1c";
    // The run's own mute plays as it was recorded; this one silences only the viewer's page.
    button(
        "SOUND", function(b) {
            Module.ballastViewerMuted = !Module.ballastViewerMuted;
            b.textContent = Module.ballastViewerMuted ? "MUTED" : "SOUND";
        });
    button(
        "END", function() { Module._ballast_watch_skip(); });
    // The player"s own game: the same page without the run.
    button(
        "PLAY", function() { location.assign(location.href.split("#")[0]); });
    document.body.appendChild(bar);
});

EM_JS(void, MarkWatchEnded, (), {
    var badge = document.getElementById("ballast-watch-badge");
    if (badge) badge.textContent = "REPLAY \u00b7 END";
    window.ballastWatchEnded = true;
});

// A watched run plays its frames as its clock went, times the chosen speed; a frame that
// waited longer (a hidden page) waits a tenth of a second here.
bool WatchFrame(Page& p) {
    app::GameRun& run = *p.run;
    const double now = emscripten_get_now();
    const double elapsed = p.lastNow > 0 ? std::min(now - p.lastNow, 100.0) : 0;
    p.lastNow = now;
    if (p.skipping) {
        // Undrawn but for the last frame, a few hundred frames per browser frame.
        for (int i = 0; i < 600; ++i) {
            const int left = run.WatchFramesLeft();
            run.SetDrawing(left <= 1);
            if (!run.Frame()) return false;
        }
        return true;
    }
    p.budgetMs += elapsed * p.speed;
    for (int played = 0; played < 8 * p.speed; ++played) {
        const double step = std::min(run.NextWatchStepMs(), 100.0);
        if (played > 0 && p.budgetMs < step) break;
        p.budgetMs = std::max(p.budgetMs - step, 0.0);
        if (!run.Frame()) return false;
    }
    return true;
}

void Frame() {
    Page& p = *g_page;
    const double began = emscripten_get_now();
    ++p.frame;
    if (!(p.watching ? WatchFrame(p) : p.run->Frame())) {
        if (p.watching) MarkWatchEnded();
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

// The dump as the desktop's --dump-state writes it, byte for byte: a run watched on the
// desktop is compared with the page's by this.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ballast_state_text() {
    static std::string text;
    text = g_page && g_page->run ? app::DumpStateText(g_page->run->world()) : "null";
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

// The link of the current stage's run so far (the part after "#run="), "" before a stage
// and while a run is watched. window.ballastRunLink() makes the page's address of it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ballast_run_link() {
    static std::string text;
    std::string why;
    text = g_page && g_page->run ? g_page->run->RunLinkText(why) : "";
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void ballast_watch_speed(int speed) {
    if (g_page && (speed == 1 || speed == 2 || speed == 4)) g_page->speed = speed;
}

extern "C" EMSCRIPTEN_KEEPALIVE void ballast_watch_skip() {
    if (g_page && g_page->watching) g_page->skipping = true;
}

namespace {

// SHARE: the phone's share sheet where the browser has one, otherwise the clipboard, and a
// word on the page either way. Only this sends the run anywhere, and only where the player
// sends it.
EM_JS(void, ShareRunLink, (const char* link), {
    var url = location.href.split("#")[0] + "#run=" + UTF8ToString(link);
    function say(text, showLink) {
        var note = document.getElementById("ballast-share-note");
        if (!note) {
            note = document.createElement("div");
            note.id = "ballast-share-note";
            note.style.cssText =
                "position:fixed;left:50%;transform:translateX(-50%);" +
                "bottom:calc(env(safe-area-inset-bottom, 0px) + 16px);max-width:90vw;z-index:20;" +
                "background:#101828e8;color:#fff;font:bold 15px sans-serif;padding:10px 14px;" +
                "border-radius:8px;word-break:break-all;user-select:text;-webkit-user-select:text";
            document.body.appendChild(note);
        }
        note.textContent = text + (showLink ? " " + url : "");
        note.style.display = "block";
        window.ballastShareNote = note.textContent;
        clearTimeout(note.hideTimer);
        if (!showLink)
            note.hideTimer = setTimeout(
                function() { note.style.display = "none"; }, 2500);
    }
    function copy() {
        if (navigator.clipboard && navigator.clipboard.writeText)
            navigator.clipboard.writeText(url).then(
                function() { say("Link copied", false); }, function() { say("Copy this link:", true); });
        else
            say("Copy this link:", true);
    }
    if (navigator.share) {
        navigator.share({title : "Ballast", text : "Watch my Ballast run", url : url}).catch(function(e) {
            if (!(e && e.name == "AbortError")) copy(); // the player closed the sheet: nothing to say
        });
    } else {
        copy();
    }
});

EM_JS(void, DefineRunLinkCall, (), {
    window.ballastRunLink = function() {
        var code = UTF8ToString(Module._ballast_run_link());
        return code ? location.href.split("#")[0] + "#run=" + code : null;
    };
});

EM_JS(int, RunHashLength, (),
      { return location.hash.startsWith("#run=") ? lengthBytesUTF8(location.hash) : -1; });

EM_JS(void, CopyRunHash, (char* into, int size), { stringToUTF8(location.hash, into, size); });

// The run the page was opened with (#run=...): nullptr and `why` empty without one, nullptr
// with `why` when it cannot be played here.
std::shared_ptr<const app::RunRecord> WatchedRun(const std::string& contentDir, std::string& why) {
    const int length = RunHashLength();
    if (length < 0) return nullptr;
    if (std::size_t(length) > app::kMaxRunLinkChars + 5) {
        why = fmt::format("the run link is too long: {} characters (at most {})", length - 5,
                          app::kMaxRunLinkChars);
        return nullptr;
    }
    std::string hash(std::size_t(length) + 1, '\0');
    CopyRunHash(hash.data(), length + 1);
    hash.resize(std::size_t(length));
    const std::optional<app::RunIdentity> here = app::IdentityHere(contentDir, why);
    if (!here) return nullptr;
    app::RunLinkResult r = app::DecodeRunLink(hash, *here);
    if (!r.record) {
        why = r.error;
        return nullptr;
    }
    return std::make_shared<const app::RunRecord>(std::move(*r.record));
}

void StopWith(const std::string& line) {
    const std::string message = "ballast: " + line + "\n";
    std::fputs(message.c_str(), stderr);
    EM_ASM(
        {
            if (Module.onGameStopped) Module.onGameStopped(UTF8ToString($0));
        },
        line.c_str());
}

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
    std::string why;
    hooks.watch = WatchedRun(options.contentDir, why);
    if (!why.empty()) {
        StopWith("this run link cannot be played: " + why);
        return 2;
    }
    p.watching = hooks.watch != nullptr;
    p.run = std::make_unique<app::GameRun>(options, app::RunHost::Page, p.out, p.err, hooks);
    if (const int code = p.run->Start(); code >= 0) {
        PassOnMessages(p);
        return code;
    }
    DefineRunLinkCall();
    if (p.watching) {
        ShowWatchControls();
    } else {
        p.run->world().Local<content::ShareHook>().share = [] {
            std::string why;
            const std::string link = g_page->run->RunLinkText(why);
            if (link.empty())
                std::fprintf(stderr, "ballast: nothing to share: %s\n", why.c_str());
            else
                ShareRunLink(link.c_str());
        };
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
