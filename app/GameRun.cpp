#include "app/GameRun.h"
#include "engine/core/World.h"

#include "app/RunIdentity.h"
#include "app/RunLink.h"
#include "app/RunRecorder.h"
#include "app/StateDump.h"
#include "app/StopSignals.h"
#include "content/DebugOverlay.h"
#include "content/ShareButton.h"
#include "content/art/Art.h"
#include "engine/backend/SdlAudio.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/ReferenceScreen.h"
#include "engine/core/TextEscape.h"
#include "engine/core/Time.h"
#include "engine/input/TouchManager.h"
#include "engine/render/Camera.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Social.h"
#include "engine/sound/Sound.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fmt/format.h>
#include <optional>
#include <ostream>
#include <thread>

namespace app {
namespace {

using Clock = std::chrono::steady_clock;
// Taken while the program loads, before main: the start of "time to first frame".
const Clock::time_point g_processStart = Clock::now();

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kLongestRealFrame = 0.1; // a longer pause (a dragged window) counts as this

// Delivers one replay event in the input step. World points go through the main
// camera at delivery, as a finger's would.
void DeliverReplayEvent(engine::World& world, const ReplayEvent& e, RunRecorder& recorder) {
    engine::TouchManager& touch = world.System<engine::TouchManager>();
    if (e.kind == ReplayEvent::Kind::Send) {
        recorder.Send(e.object, e.method);
        if (!world.Send(e.object, e.method))
            engine::Log::Warning(fmt::format("replay line {}: no active object '{}' exposes '{}'", e.line,
                                             engine::QuoteText(e.object), engine::QuoteText(e.method)));
        return;
    }
    glm::vec2 screen{e.x, e.y};
    if (e.kind == ReplayEvent::Kind::Up) {
        touch.Position(e.id, screen);
        touch.Dispatch(engine::PointerPhase::Released, {{e.id, screen}});
        return;
    }
    if (e.world) {
        if (engine::Camera* cam = engine::Camera::main(world)) {
            const glm::vec3 s = cam->WorldToScreenPoint({e.x, e.y, 0});
            screen = {s.x, s.y};
        }
    }
    touch.Dispatch(e.kind == ReplayEvent::Kind::Down ? engine::PointerPhase::Pressed
                                                     : engine::PointerPhase::Updated,
                   {{e.id, screen}});
}

// Queues the replay events [begin, end) of one frame for its input step, in file
// order, as one action: nothing is copied, whatever the number of lines.
void QueueReplayFrame(engine::World& world, const std::vector<ReplayEvent>& replay, std::size_t begin,
                      std::size_t end, RunRecorder& recorder) {
    world.System<engine::TouchManager>().QueueAction([&world, &replay, begin, end, &recorder] {
        for (std::size_t i = begin; i < end; ++i)
            DeliverReplayEvent(world, replay[i], recorder);
    });
}

// What the mute key does, live or played back: the log line is part of the run.
void ToggleMute() {
    engine::Sound::ToggleMute();
    engine::Log::Info(engine::Sound::Muted() ? "Sound: muted" : "Sound: on");
}

// A call by name from outside the scene (the page, a key) and what it says when no one takes it.
constexpr const char* kPauseKeyObject = "*";
constexpr const char* kPauseKeyMethod = "OnPauseKey";

bool SendByName(engine::World& world, const std::string& object, const std::string& method) {
    const bool taken = world.Send(object, method);
    if (!taken && !(object == kPauseKeyObject && method == kPauseKeyMethod))
        engine::Log::Warning(fmt::format("no active object '{}' exposes '{}'", engine::QuoteText(object),
                                         engine::QuoteText(method)));
    return taken;
}

engine::PointerPhase PhaseOf(RunInput::Kind kind) {
    return kind == RunInput::Kind::Press  ? engine::PointerPhase::Pressed
           : kind == RunInput::Kind::Move ? engine::PointerPhase::Updated
                                          : engine::PointerPhase::Released;
}

std::vector<engine::Pointer> PointersOf(const RunInput& in) {
    std::vector<engine::Pointer> out;
    out.reserve(in.pointers.size());
    for (const RunPointer& p : in.pointers)
        out.push_back({p.id, {p.x, p.y}});
    return out;
}

bool WriteDump(engine::World& world, const std::string& path, std::ostream& out, std::ostream& err) {
    const std::string text = DumpStateText(world);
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

std::string SceneList(const std::vector<content::SceneEntry>& scenes) {
    std::string names;
    for (const content::SceneEntry& s : scenes)
        names += (names.empty() ? "" : ", ") + s.name;
    return names;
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

RunClock ClockFor(const Options& options, RunHost host) {
    if (host == RunHost::Page) return RunClock::Real;
    if (!options.watchLink.empty()) return RunClock::Frame; // the record's steps, not the machine's
    return options.headless || !options.replayPath.empty() ? RunClock::Frame : RunClock::Real;
}

struct GameRun::Impl {
    GameRun& self;
    Options options;
    RunHost host;
    std::ostream& out;
    std::ostream& err;
    RunHooks hooks;
    RunClock clock = RunClock::Frame;
    bool window = false; // a window or the page shows the game as it runs

    std::optional<StopSignals> stopSignals;
    std::vector<ReplayEvent> replay;
    std::size_t nextReplayEvent = 0;
    RunRecorder recorder;
    std::size_t nextWatchInput = 0;
    int watchWidth = 0, watchHeight = 0;       // the watched run's screen
    std::int64_t clockMs = 0;                  // the real clock's milliseconds at the last frame
    int frames = 0;                            // the last frame to run; 0: until the player quits
    int frame = 0;                             // the last frame begun
    std::unique_ptr<engine::World> worldStore; // the run's whole state; made with the run
    engine::World& world;
    std::unique_ptr<engine::SdlBackend> backend;
    std::unique_ptr<engine::SdlAudio> audio;
    // A window draws the pictures of later scenes on a worker while the title plays, so
    // that the tap into the first stage does not freeze the game while they are drawn.
    // Headless runs and the page draw them on first use.
    std::jthread artWorker;
    FrameStats stats;
    Clock::time_point start{}, previous{};

    bool started = false, over = false, quitAsked = false, stoppedEarly = false;
    int code = kExitDone;
    std::string failure;

    Impl(GameRun& run, Options o, RunHost h, std::ostream& out, std::ostream& err, RunHooks hk)
        : self(run), options(std::move(o)), host(h), out(out), err(err), hooks(std::move(hk)),
          clock(ClockFor(options, host)), worldStore(std::make_unique<engine::World>(Definition())),
          world(*worldStore) {}
    ~Impl() {
        if (artWorker.joinable()) artWorker.request_stop();
        engine::WorldScope active(world);
        engine::Sound::SetPlayer({}); // before the audio goes
    }

    int Refuse(int exitCode, const std::string& line) {
        err << "ballast: " << line << "\n";
        failure = line;
        return exitCode;
    }
    engine::WorldDef Definition() const;
    void Configure();
    int Load();
    int PrepareWatch();
    void StartRecording();
    void ApplyWatchFrame();
    bool FrameClock() const { return hooks.watch ? hooks.watch->frameClock : clock == RunClock::Frame; }
    int OpenBackend();
    void OpenAudio();
    void Fail(const std::string& what);
    bool Step();
};

engine::WorldDef GameRun::Impl::Definition() const {
    engine::WorldDef def;
    def.seed =
        hooks.watch ? hooks.watch->seed : options.seed.value_or(options.headless ? 1 : SeedFromClock());
    def.frameClock = FrameClock();
    // The page's console shows warnings and errors; information lines only when debugging.
    // A player's terminal gets the game's own lines only, unless --log-level asks for more.
    if (options.logLevel)
        def.echoFrom = options.logLevel;
    else if (host == RunHost::Page)
        def.echoFrom = options.debug ? engine::LogLevel::Info : engine::LogLevel::Warning;
    def.muted = options.mute;
    def.contentDir = options.contentDir;
    return def;
}

// The settings of the world's parts that its definition does not hold.
void GameRun::Impl::Configure() {
    // The analytics stand-in writes progression events only when this setting names a file.
    engine::sdk::AnalyticsSettings analytics;
    if (const char* path = std::getenv("BALLAST_ANALYTICS_LOG")) analytics.progressionFile = path;
    engine::sdk::Analytics::Configure(analytics);
    content::SetDebugOverlay(options.debug);
}

// The replay and the scenes: input that may be refused before the first frame.
int GameRun::Impl::Load() {
    if (!options.replayPath.empty()) {
        try {
            replay = LoadReplay(options.replayPath);
        } catch (const ReplayError& e) {
            return Refuse(kExitRefused, std::string("bad replay: ") + e.what());
        }
    }
    std::vector<content::SceneEntry> scenes = hooks.scenes;
    try {
        if (scenes.empty()) {
            content::RegisterScenes(world);
            scenes = content::Scenes();
        } else {
            for (const content::SceneEntry& s : scenes)
                world.RegisterScene(s.name, s.build);
        }
    } catch (const content::ContentError& e) {
        return Refuse(kExitRefused, std::string("bad content: ") + e.what());
    }
    if (!world.HasScene(options.scene))
        return Refuse(kExitRefused, fmt::format("--scene: no scene named '{}' (scenes: {})",
                                                engine::QuoteText(options.scene), SceneList(scenes)));
    return -1;
}

// A watched run starts where its record did, on its screen, for its frames.
int GameRun::Impl::PrepareWatch() {
    const RunRecord& w = *hooks.watch;
    options.scene = w.scene;
    options.screenWidth = watchWidth = w.width;
    options.screenHeight = watchHeight = w.height;
    if (options.frames && std::size_t(*options.frames) > w.stepsMs.size())
        return Refuse(kExitRefused, fmt::format("--frames: the run has {} frames, not {}", w.stepsMs.size(),
                                                *options.frames));
    if (!options.frames) options.frames = int(w.stepsMs.size());
    return -1;
}

void GameRun::Impl::StartRecording() {
    std::string why;
    const std::string dir = world.def().contentDir.empty() ? content::ContentDir() : world.def().contentDir;
    const std::optional<RunIdentity> here = IdentityHere(dir, why);
    if (!here) return; // the content was read a moment ago; without it there is no run to share
    RunRecord start;
    start.build = here->build;
    start.content = here->content;
    start.seed = world.def().seed;
    start.scene = options.scene;
    start.frameClock = FrameClock();
    const bool realClock = !start.frameClock;
    recorder.Start(std::move(start), realClock);
    world.System<engine::TouchManager>().onDispatch = [this](engine::PointerPhase phase,
                                                             std::vector<engine::Pointer>& pointers) {
        recorder.Pointer(phase, pointers);
    };
}

// The watched run's inputs of this frame: the window's kinds now, as a window's
// events are taken, the rest in the input step in their order.
void GameRun::Impl::ApplyWatchFrame() {
    const std::vector<RunInput>& inputs = hooks.watch->inputs;
    const std::size_t begin = nextWatchInput;
    while (nextWatchInput < inputs.size() && inputs[nextWatchInput].frame == frame)
        ++nextWatchInput;
    bool queued = false;
    for (std::size_t i = begin; i < nextWatchInput; ++i) {
        const RunInput& in = inputs[i];
        switch (in.kind) {
        case RunInput::Kind::Mute:
            ToggleMute();
            break;
        case RunInput::Kind::Overlay:
            content::ToggleDebugOverlay();
            break;
        case RunInput::Kind::Shown:
        case RunInput::Kind::Hidden:
            engine::sdk::Social::OnWindowVisibilityChanged(in.kind == RunInput::Kind::Shown);
            break;
        case RunInput::Kind::Screen:
            watchWidth = in.width, watchHeight = in.height;
            break;
        default:
            queued = true;
        }
    }
    world.screenWidth = watchWidth, world.screenHeight = watchHeight;
    if (!queued) return;
    world.System<engine::TouchManager>().QueueAction([this, begin, end = nextWatchInput] {
        engine::TouchManager& touch = world.System<engine::TouchManager>();
        for (std::size_t i = begin; i < end; ++i) {
            const RunInput& in = hooks.watch->inputs[i];
            if (in.kind == RunInput::Kind::Send)
                SendByName(world, in.object, in.method);
            else if (!AppliedBeforeFrame(in.kind))
                touch.Dispatch(PhaseOf(in.kind), PointersOf(in));
        }
    });
}

int GameRun::Impl::OpenBackend() {
    world.screenWidth = options.screenWidth > 0 ? options.screenWidth : engine::kReferenceWidth;
    world.screenHeight = options.screenHeight > 0 ? options.screenHeight : engine::kReferenceHeight;
    if (!window && options.screenshotPath.empty()) return -1; // nothing to draw
    engine::BackendOptions bo;
    bo.headless = !window;
    bo.width = options.screenWidth;
    bo.height = options.screenHeight;
    backend = std::make_unique<engine::SdlBackend>(bo);
    if (!backend->ok()) return Refuse(kExitFailed, backend->error());
    if (window) world.onRender = [this](engine::World& w) { backend->Render(w); };
    // Cameras that scene code renders by hand draw in every frame, so their targets hold
    // the picture when the last frame is shot.
    world.onRenderCamera = [this](engine::World& w, engine::Camera& c) { backend->RenderCamera(w, c); };
    // A hidden window stops game time through the social service's hide callback.
    backend->onShownChanged = [this](bool shown) {
        if (hooks.watch) return; // the watched run's own comings and goings play instead
        recorder.Note(shown ? RunInput::Kind::Shown : RunInput::Kind::Hidden);
        engine::sdk::Social::OnWindowVisibilityChanged(shown);
    };
    backend->onKey = [this](const engine::KeyEvent& key) {
        if (const GameAction action = ActionFor(key); action != GameAction::None) self.Apply(action);
    };
    return -1;
}

// Sound only where someone listens: headless runs record what is asked and open no device.
void GameRun::Impl::OpenAudio() {
    if (!window) return;
    if (hooks.prepareAudio) {
        if (const std::string why = hooks.prepareAudio(); !why.empty()) {
            const std::string line = fmt::format("Sound: no audio device ({}); the game plays silent", why);
            engine::Log::Host(engine::LogLevel::Warning, line);
            if (host == RunHost::Desktop) err << "ballast: " << line << "\n"; // the player's to know
            return;
        }
    }
    audio = std::make_unique<engine::SdlAudio>();
    if (audio->ok())
        engine::Sound::SetPlayer([this](engine::Sound::Effect e) { audio->Play(e); });
    else if (host == RunHost::Desktop) // the log has why; the player needs to know that much
        err << "ballast: no audio device; the game plays silent\n";
}

void GameRun::Impl::Fail(const std::string& what) {
    failure = fmt::format("the game stopped at frame {}: {}", engine::Time::frameCount(), what);
    err << "ballast: " << failure << "\n";
    code = kExitFailed;
    over = true;
}

GameRun::GameRun(Options options, RunHost host, std::ostream& out, std::ostream& err, RunHooks hooks)
    : impl_(std::make_unique<Impl>(*this, std::move(options), host, out, err, std::move(hooks))) {}

GameRun::~GameRun() = default;

int GameRun::Start() {
    Impl& m = *impl_;
    engine::WorldScope active(m.world);
    m.window = m.host == RunHost::Page || !m.options.headless;
    if (m.host == RunHost::Desktop) {
        if (!CheckOutputs(m.options, m.err)) return kExitRefused;
        if (m.hooks.ownStopSignals) {
            m.stopSignals.emplace();
            StopSignals::SetLoading(true); // a stop now ends the program: there is nothing to finish
        }
    }
    m.Configure();
    int code = m.hooks.watch ? m.PrepareWatch() : -1;
    if (code < 0) code = m.Load();
    // A window draws the pictures on a worker, the title's first, while the graphics driver
    // starts, so that neither the first frame nor the tap into the first stage waits for them.
    // Headless runs and the page (no threads) draw them on first use.
    if (code < 0 && m.window && m.host == RunHost::Desktop)
        m.artWorker = std::jthread([](std::stop_token stop) { content::DrawAllArt(stop); });
    if (code < 0) code = m.OpenBackend();
    if (m.host == RunHost::Desktop) {
        if (m.hooks.ownStopSignals) StopSignals::SetLoading(false);
        if (const int signal = StopSignals::Received(); signal != 0 && code < 0)
            code = m.Refuse(128 + signal,
                            fmt::format("{}: stopped before the first frame", StopSignals::Name(signal)));
    }
    if (code >= 0) {
        m.over = true;
        return code;
    }
    if (!m.hooks.watch) {
        m.StartRecording();
        // On the desktop SHARE prints the link; the page puts its own share sheet in.
        if (m.host == RunHost::Desktop)
            m.world.Local<content::ShareHook>().share = [&m, run = this] {
                std::string why;
                const std::string link = run->RunLinkText(why);
                if (link.empty())
                    m.err << "ballast: nothing to share: " << why << "\n";
                else
                    m.err << "ballast: this run's link (watch it with ballast --watch LINK): " << link
                          << "\n";
            };
    }
    // The desktop opens its audio device once the first frame is up (see Step).
    if (m.host == RunHost::Page) m.OpenAudio();
    const int lastReplayFrame = m.replay.empty() ? 1 : m.replay.back().frame;
    m.frames = m.options.frames.value_or(m.options.headless ? lastReplayFrame : 0);
    m.world.LoadSceneAsync(m.options.scene);
    m.start = m.previous = Clock::now();
    m.started = true;
    return -1;
}

// The frame in its order; the world's own steps (scene load to removals) run in World::Step.
bool GameRun::Impl::Step() {
    if (const int signal = StopSignals::Received(); signal != 0 && host == RunHost::Desktop) {
        err << fmt::format("ballast: {}: stopped after frame {}\n", StopSignals::Name(signal), frame);
        stoppedEarly = true;
        return false;
    }
    if (quitAsked) return false;
    ++frame;
    if (backend && window && !backend->PumpEvents(world)) return false; // the window was closed
    if (hooks.watch) {
        world.System<engine::TouchManager>().DropQueued(); // the viewer's clicks are not the player's
        ApplyWatchFrame();
    } else {
        recorder.Screen(world.screenWidth, world.screenHeight);
    }
    // A headless run draws only its last frame.
    if (backend && !window && frame == frames)
        world.onRender = [this](engine::World& w) { backend->Render(w); };
    const std::size_t firstReplayEvent = nextReplayEvent;
    while (nextReplayEvent < replay.size() && replay[nextReplayEvent].frame == frame)
        ++nextReplayEvent;
    if (nextReplayEvent > firstReplayEvent)
        QueueReplayFrame(world, replay, firstReplayEvent, nextReplayEvent, recorder);
    // The real clock in whole milliseconds, as the run's record keeps it: the run and
    // its playback step by the same amounts, computed the same way everywhere.
    const auto now = Clock::now();
    double dt = kFrameSeconds, real = frame * kFrameSeconds;
    std::uint32_t stepMs = 0;
    if (!FrameClock()) {
        if (hooks.watch) {
            stepMs = hooks.watch->stepsMs[std::size_t(frame) - 1];
        } else {
            const std::int64_t ms =
                std::llround(std::chrono::duration<double, std::milli>(now - start).count());
            stepMs = std::uint32_t(std::clamp<std::int64_t>(ms - clockMs, 0, kMaxRunStepMs));
        }
        clockMs += stepMs;
        dt = frame == 1 ? kFrameSeconds : std::min(double(stepMs) / 1000.0, kLongestRealFrame);
        real = double(clockMs) / 1000.0;
    }
    previous = now;
    world.Step(dt, real);
    recorder.EndFrame(stepMs);
    if (!recorder.stageSeen() && world.activeSceneName().starts_with("Stage")) recorder.StageSeen();
    if (backend && window && hooks.watch && host == RunHost::Desktop) {
        backend->Present();
        // A watched run keeps its own time: each frame shows when it was played.
        if (FrameClock())
            backend->PaceFrame(60);
        else
            std::this_thread::sleep_until(start + std::chrono::milliseconds(clockMs));
    } else if (backend && window) {
        backend->Present();
        stats.Presented(frame);
        if (frame == 1 && host == RunHost::Desktop) OpenAudio();
        if (host == RunHost::Desktop)
            backend->PaceFrame(engine::Time::targetFrameRate()); // the page: the browser
    }
    return frames == 0 || frame < frames;
}

bool GameRun::Frame() {
    Impl& m = *impl_;
    if (!m.started || m.over) return false;
    engine::WorldScope active(m.world);
    try {
        if (!m.Step()) m.over = true;
    } catch (const std::exception& e) {
        m.Fail(e.what());
    } catch (...) {
        m.Fail("an unknown error");
    }
    return !m.over;
}

int GameRun::Finish() {
    Impl& m = *impl_;
    if (!m.started) return m.code;
    engine::WorldScope active(m.world);
    m.stats.Report(m.err);
    if (m.host == RunHost::Page) return m.code;
    if (m.backend && !m.options.screenshotPath.empty()) {
        // A headless run stopped early, or by a failure, draws where it stopped.
        if (!m.window && (m.stoppedEarly || m.code != kExitDone) && engine::Time::frameCount() > 0) {
            try {
                m.backend->Render(m.world);
            } catch (const std::exception& e) {
                m.err << "ballast: --screenshot: cannot draw the last frame: " << e.what() << "\n";
            }
        }
        std::string why;
        if (!m.backend->SaveScreenshot(m.options.screenshotPath, why)) {
            m.err << "ballast: --screenshot: " << why << "\n";
            m.code = kExitFailed;
        }
    }
    if (!m.options.dumpPath.empty() && !WriteDump(m.world, m.options.dumpPath, m.out, m.err))
        m.code = kExitFailed;
    return m.code;
}

int GameRun::Play() {
    if (const int code = Start(); code >= 0) return code;
    while (Frame()) {
    }
    return Finish();
}

void GameRun::Send(const std::string& object, const std::string& method) {
    Impl& m = *impl_;
    if (m.hooks.watch) return; // a watched run takes only its own calls
    m.world.System<engine::TouchManager>().QueueAction([&m, object, method] {
        m.recorder.Send(object, method);
        SendByName(m.world, object, method);
    });
}

void GameRun::Apply(GameAction action) {
    Impl& m = *impl_;
    engine::WorldScope active(m.world);
    if (m.hooks.watch) { // the viewer only leaves
        if (action == GameAction::Pause && m.host == RunHost::Desktop) m.quitAsked = true;
        return;
    }
    switch (action) {
    case GameAction::ToggleMute:
        m.recorder.Note(RunInput::Kind::Mute);
        ToggleMute();
        break;
    case GameAction::ToggleDeveloperOverlay:
        m.recorder.Note(RunInput::Kind::Overlay);
        content::ToggleDebugOverlay();
        break;
    case GameAction::SecondFingerDown:
    case GameAction::SecondFingerUp:
        if (m.backend) m.backend->HoldSecondFinger(action == GameAction::SecondFingerDown, m.world);
        break;
    case GameAction::Pause:
        // Decided in the input step, where the pause panel's owner is known to be active or not.
        m.world.System<engine::TouchManager>().QueueAction([&m] {
            m.recorder.Send(kPauseKeyObject, kPauseKeyMethod);
            if (!SendByName(m.world, kPauseKeyObject, kPauseKeyMethod) && m.host == RunHost::Desktop)
                m.quitAsked = true;
        });
        break;
    case GameAction::None:
        break;
    }
}

void GameRun::PumpEvents() {
    engine::WorldScope active(impl_->world);
    if (impl_->backend && impl_->window) impl_->backend->PumpEvents(impl_->world);
}

std::string GameRun::RunLinkText(std::string& why) const {
    const Impl& m = *impl_;
    if (m.hooks.watch) {
        why = "a watched run is not recorded again";
        return {};
    }
    if (!m.recorder.unshareable().empty()) {
        why = m.recorder.unshareable();
        return {};
    }
    if (!m.recorder.recording() || !m.recorder.stageSeen()) {
        why = "no stage has been played yet";
        return {};
    }
    return EncodeRunLink(m.recorder.Snapshot());
}

bool GameRun::watching() const {
    return impl_->hooks.watch != nullptr;
}

double GameRun::WatchedMs() const {
    return double(impl_->clockMs);
}

double GameRun::NextWatchStepMs() const {
    const Impl& m = *impl_;
    if (!m.hooks.watch || m.frame >= m.frames) return 0;
    if (m.hooks.watch->frameClock) return 1000.0 / 60;
    return m.hooks.watch->stepsMs[std::size_t(m.frame)];
}

int GameRun::WatchFramesLeft() const {
    const Impl& m = *impl_;
    return m.hooks.watch && !m.over ? std::max(m.frames - m.frame, 0) : 0;
}

void GameRun::SetDrawing(bool on) {
    Impl& m = *impl_;
    if (!m.backend || !m.window) return;
    if (on)
        m.world.onRender = [&m](engine::World& w) { m.backend->Render(w); };
    else
        m.world.onRender = nullptr;
}

bool GameRun::HoldLastFrame() {
    Impl& m = *impl_;
    if (!m.backend || !m.window || m.quitAsked) return false;
    engine::WorldScope active(m.world);
    if (!m.backend->PumpEvents(m.world)) return false;
    m.world.System<engine::TouchManager>().DropQueued();
    m.world.screenWidth = m.watchWidth, m.world.screenHeight = m.watchHeight;
    m.backend->Present();
    m.backend->PaceFrame(30);
    return !m.quitAsked;
}

engine::World& GameRun::world() {
    return impl_->world;
}

const std::string& GameRun::failure() const {
    return impl_->failure;
}

} // namespace app
