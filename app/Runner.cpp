#include "app/Runner.h"

#include "app/Replay.h"
#include "app/StateDump.h"
#include "app/StopSignals.h"
#include "content/Art.h"
#include "content/Content.h"
#include "content/DebugOverlay.h"
#include "engine/backend/SdlAudio.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TextEscape.h"
#include "engine/core/Time.h"
#include "engine/input/TouchManager.h"
#include "engine/render/Camera.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Social.h"
#include "engine/sound/Sound.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fmt/format.h>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

namespace app {
namespace {

using Clock = std::chrono::steady_clock;
// Taken while the program loads, before main: the start of "time to first frame".
const Clock::time_point g_processStart = Clock::now();

// Queues one replay event for the input step of the current frame. World
// points go through the main camera at delivery, as a finger's would.
void QueueReplayEvent(engine::World& world, const ReplayEvent& e) {
    engine::TouchManager& touch = world.touch();
    if (e.kind == ReplayEvent::Kind::Send) {
        const std::string object = e.object, method = e.method;
        const int line = e.line;
        touch.QueueAction([&world, object, method, line] {
            if (!world.Send(object, method))
                engine::Log::Warning(fmt::format("replay line {}: no active object '{}' exposes '{}'", line,
                                                 engine::QuoteText(object), engine::QuoteText(method)));
        });
        return;
    }
    const ReplayEvent ev = e;
    touch.QueueAction([&touch, ev] {
        glm::vec2 screen{ev.x, ev.y};
        if (ev.kind == ReplayEvent::Kind::Up) {
            touch.Position(ev.id, screen);
            touch.Dispatch(engine::PointerPhase::Released, {{ev.id, screen}});
            return;
        }
        if (ev.world) {
            if (engine::Camera* cam = engine::Camera::main()) {
                const glm::vec3 s = cam->WorldToScreenPoint({ev.x, ev.y, 0});
                screen = {s.x, s.y};
            }
        }
        touch.Dispatch(ev.kind == ReplayEvent::Kind::Down ? engine::PointerPhase::Pressed
                                                          : engine::PointerPhase::Updated,
                       {{ev.id, screen}});
    });
}

// The dump as text. Text from outside (replay names, content ids) that is not
// valid UTF-8 is written with replacement characters rather than stopping the dump.
std::string DumpText(engine::World& world) {
    return DumpState(world).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool WriteDump(engine::World& world, const std::string& path, std::ostream& out, std::ostream& err) {
    const std::string text = DumpText(world);
    if (path == "-") {
        if (!(out << text << std::flush)) {
            err << "ballast: --dump-state: cannot write the state dump to the standard output\n";
            return false;
        }
        return true;
    }
    std::string why;
    if (!engine::WriteFileAtomically(path, text, why)) {
        err << "ballast: --dump-state: " << why << "\n";
        return false;
    }
    return true;
}

// Output files are checked before the first frame, so that a long run does
// not end in a file that cannot be written.
bool CheckOutputs(const Options& options, std::ostream& err) {
    std::string why;
    if (!options.dumpPath.empty() && options.dumpPath != "-" &&
        !engine::AtomicFile::CheckWritable(options.dumpPath, why)) {
        err << "ballast: --dump-state: " << why << "\n";
        return false;
    }
    if (!options.screenshotPath.empty() && !engine::AtomicFile::CheckWritable(options.screenshotPath, why)) {
        err << "ballast: --screenshot: " << why << "\n";
        return false;
    }
    return true;
}

std::uint64_t SeedFromClock() {
    return std::uint64_t(Clock::now().time_since_epoch().count());
}

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// BALLAST_FRAME_STATS=1 prints what a frame costs: for measuring, not for play.
struct FrameStats {
    bool on = std::getenv("BALLAST_FRAME_STATS") != nullptr;
    double firstPresentMs = -1;
    double cpuAtFrame2 = 0;
    int framesMeasured = 0;
    Clock::time_point lastPresent{};
    double longestMs = 0; // between two presents after the first: a hitch shows here
    int longestFrame = 0;
    void Presented(int frame) {
        if (!on) return;
        const auto now = Clock::now();
        if (firstPresentMs < 0)
            firstPresentMs = std::chrono::duration<double, std::milli>(now - g_processStart).count();
        if (frame == 1) {
            cpuAtFrame2 = ThreadCpuSeconds(); // start-up and the first frame are not steady play
        } else {
            ++framesMeasured;
            const double ms = std::chrono::duration<double, std::milli>(now - lastPresent).count();
            if (ms > longestMs) longestMs = ms, longestFrame = frame;
        }
        lastPresent = now;
    }
    void Report(std::ostream& err) const {
        if (!on) return;
        const double perFrame =
            framesMeasured > 0 ? (ThreadCpuSeconds() - cpuAtFrame2) * 1000.0 / framesMeasured : 0;
        err << fmt::format(
            "frame stats: first frame presented {:.1f} ms after start; main-thread CPU {:.3f} ms "
            "per frame over {} frames; longest frame {:.1f} ms (frame {})\n",
            firstPresentMs, perFrame, framesMeasured, longestMs, longestFrame);
    }
};

} // namespace

int Run(const Options& options, std::ostream& out, std::ostream& err) {
    if (!CheckOutputs(options, err)) return 2;
    const StopSignals stopSignals;
    engine::Time::Reset();
    engine::Time::UseFrameClock(options.headless);
    engine::Log::Clear();
    engine::Log::SetEcho(!options.headless);
    engine::Random::InitState(options.seed.value_or(options.headless ? 1 : SeedFromClock()));
    if (!options.contentDir.empty()) content::SetContentDir(options.contentDir);
    content::SetDebugOverlay(options.debug);
    engine::Sound::Reset();
    engine::Sound::SetMuted(options.mute);
    // The analytics stand-in writes progression events only when this setting names a file.
    engine::sdk::Analytics::Reset();
    engine::sdk::Social::Reset();
    engine::sdk::AnalyticsSettings analytics;
    if (const char* path = std::getenv("BALLAST_ANALYTICS_LOG")) analytics.progressionFile = path;
    engine::sdk::Analytics::Configure(analytics);

    std::vector<ReplayEvent> replay;
    if (!options.replayPath.empty()) {
        try {
            replay = LoadReplay(options.replayPath);
        } catch (const ReplayError& e) {
            err << "ballast: bad replay: " << e.what() << "\n";
            return 2;
        }
    }

    engine::World world;
    world.screenWidth = options.screenWidth > 0 ? options.screenWidth : 750;
    world.screenHeight = options.screenHeight > 0 ? options.screenHeight : 1334;
    try {
        content::RegisterScenes(world);
    } catch (const content::ContentError& e) {
        err << "ballast: bad content: " << e.what() << "\n";
        return 2;
    }
    if (!world.HasScene(options.scene)) {
        err << fmt::format("ballast: --scene: no scene named '{}' (scenes: Title, Stage02, Result, Sketch)\n",
                           engine::QuoteText(options.scene));
        return 2;
    }

    // A window draws the pictures on a worker, the title's first, while the graphics driver
    // starts, so that neither the first frame nor the tap into the first stage waits for them.
    // Headless runs draw them on first use.
    std::jthread artWorker;
    if (!options.headless) artWorker = std::jthread([](std::stop_token stop) { content::DrawAllArt(stop); });

    const bool wantPictures = !options.headless || !options.screenshotPath.empty();
    std::unique_ptr<engine::SdlBackend> backend;
    if (wantPictures) {
        engine::BackendOptions bo;
        bo.headless = options.headless;
        bo.width = options.screenWidth;
        bo.height = options.screenHeight;
        backend = std::make_unique<engine::SdlBackend>(bo);
        if (!backend->ok()) {
            err << "ballast: " << backend->error() << "\n";
            return 1;
        }
        if (!options.headless) world.onRender = [&](engine::World& w) { backend->Render(w); };
        // Cameras that scene code renders by hand draw in every frame, so their targets hold
        // the picture when the last frame is shot.
        world.onRenderCamera = [&](engine::World& w, engine::Camera& c) { backend->RenderCamera(w, c); };
        // A hidden window stops game time through the social service's hide callback.
        backend->onShownChanged = [](bool shown) { engine::sdk::Social::OnWindowVisibilityChanged(shown); };
        backend->onDebugKey = [] { content::ToggleDebugOverlay(); };
    }
    // Sound only in a window, opened once the first frame is up: headless runs record what
    // is asked and open no device.
    std::unique_ptr<engine::SdlAudio> audio;
    auto openAudio = [&] {
        audio = std::make_unique<engine::SdlAudio>();
        if (audio->ok()) engine::Sound::SetPlayer([&audio](engine::Sound::Effect e) { audio->Play(e); });
    };
    struct UnsetPlayer {
        ~UnsetPlayer() { engine::Sound::SetPlayer({}); }
    } unsetPlayer; // before the audio goes

    int lastReplayFrame = replay.empty() ? 1 : replay.back().frame;
    const int frames = options.frames.value_or(options.headless ? lastReplayFrame : 0); // 0: until quit
    world.LoadSceneAsync(options.scene);

    FrameStats stats;
    const auto start = Clock::now();
    auto previous = start;
    std::size_t next = 0;
    bool stoppedEarly = false;
    try {
        for (int frame = 1; frames == 0 || frame <= frames; ++frame) {
            if (const int signal = StopSignals::Received()) {
                err << fmt::format("ballast: {}: stopped after frame {}\n", StopSignals::Name(signal),
                                   frame - 1);
                stoppedEarly = true;
                break;
            }
            if (backend && !options.headless && !backend->PumpEvents(world)) break;
            if (backend && options.headless && frame == frames)
                world.onRender = [&](engine::World& w) { backend->Render(w); };
            while (next < replay.size() && replay[next].frame == frame)
                QueueReplayEvent(world, replay[next++]);
            const auto now = Clock::now();
            double dt = options.headless ? 1.0 / 60.0 : std::chrono::duration<double>(now - previous).count();
            if (!options.headless && (frame == 1 || dt > 0.1)) dt = frame == 1 ? 1.0 / 60.0 : 0.1;
            previous = now;
            const double real =
                options.headless ? frame / 60.0 : std::chrono::duration<double>(now - start).count();
            world.Step(dt, real);
            if (backend && !options.headless) {
                backend->Present();
                stats.Presented(frame);
                if (frame == 1) openAudio();
                backend->PaceFrame(engine::Time::targetFrameRate());
            }
        }
    } catch (const std::exception& e) {
        err << fmt::format("ballast: the game stopped at frame {}: {}\n", engine::Time::frameCount(),
                           e.what());
        if (!options.dumpPath.empty()) WriteDump(world, options.dumpPath, out, err);
        return 1;
    }

    stats.Report(err);
    int code = 0;
    if (backend && !options.screenshotPath.empty()) {
        // A headless run draws only its last frame; one stopped early draws where it stopped.
        if (stoppedEarly && options.headless && engine::Time::frameCount() > 0) backend->Render(world);
        std::string why;
        if (!backend->SaveScreenshot(options.screenshotPath, why)) {
            err << "ballast: --screenshot: " << why << "\n";
            code = 1;
        }
    }
    if (!options.dumpPath.empty() && !WriteDump(world, options.dumpPath, out, err)) code = 1;
    return code;
}

} // namespace app
