// A run set up by GameRun with scenes of the test's own: what it does when the game
// throws, and what the keys do.
#include "app/GameRun.h"
#include "app/InputMap.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/sound/Sound.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Throws in its per-frame step from frame 3 on, as a game fault would.
class Faulty : public engine::Component {
  public:
    // Frames 1 and 2 pass unharmed, so the fault comes from a run already under way and not from
    // its start.
    void Update() override {
        if (engine::Time::frameCount() >= 3) throw std::logic_error("a stale handle");
    }
};

// Exposes the pause operation, as the stage's pause panel does.
class Pausable : public engine::Component {
  public:
    // Both operations add to this one count, so a test that expects 1 also fails if a single key
    // press sets off the two together.
    int pauses = 0;
    Pausable() {
        // The lambdas hold `this`, so they may be called only while the component lives.
        Expose("OnClickPause", [this] { ++pauses; });
        Expose("OnPauseKey", [this] { ++pauses; }); // Escape
    }
};

// Makes run hooks that hold a single scene, so that each test decides by itself what its run
// contains.
struct Scenes {
    static app::RunHooks With(const std::string& name, engine::SceneBuilder build) {
        app::RunHooks hooks;
        hooks.scenes = {{name, std::move(build)}};
        return hooks;
    }
};

// Every run here gets a frame limit, so a test whose expected ending fails to come still stops.
app::Options Headless(const std::string& scene, int frames) {
    app::Options o;
    o.headless = true;
    o.frames = frames;
    o.scene = scene;
    return o;
}

TEST(GameRun, AGameFaultEndsTheRunWithOneLineCodeOneTheDumpAndTheScreenshot) {
    // The process id keeps test runs side by side from writing over each other's files.
    const fs::path base = fs::temp_directory_path() / ("ballast-gamerun-" + std::to_string(getpid()));
    const fs::path dump = base.string() + ".json", shot = base.string() + ".png";
    // The limit of 100 lies well beyond the fault at frame 3, so reaching the limit cannot be
    // mistaken for stopping on the fault.
    app::Options options = Headless("Faulty", 100);
    options.dumpPath = dump.string();
    options.screenshotPath = shot.string();
    std::ostringstream out, err;
    app::GameRun run(options, app::RunHost::Desktop, out, err, Scenes::With("Faulty", [](engine::World& w) {
                         w.CreateObject("fault").AddComponent<Faulty>();
                     }));
    EXPECT_EQ(run.Play(), app::kExitFailed);
    EXPECT_EQ(err.str(), "ballast: the game stopped at frame 3: a stale handle\n");
    // The same reason as on the error stream, but without the "ballast: " prefix and the newline.
    EXPECT_EQ(run.failure(), "the game stopped at frame 3: a stale handle");
    std::ifstream in(dump);
    // With false as the last argument a broken dump gives a discarded value and not an exception,
    // and the assertion below then reports it.
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["frame"], 3);
    std::ifstream png(shot, std::ios::binary);
    // A PNG file begins with the byte 0x89 followed by the letters PNG, hence four bytes read and
    // the first one left out of the comparison.
    std::string signature(4, '\0');
    png.read(signature.data(), 4);
    EXPECT_EQ(signature.substr(1), "PNG");
    fs::remove(dump);
    fs::remove(shot);
}

TEST(GameRun, AnUnknownSceneNamesTheRegisteredOnes) {
    std::ostringstream out, err;
    app::GameRun run(Headless("Nowhere", 1), app::RunHost::Desktop, out, err,
                     Scenes::With("Only", [](engine::World&) {}));
    // The refusal has its own exit code, apart from that of a game that fails while running, and
    // its message lists the scenes that could be asked for.
    EXPECT_EQ(run.Play(), app::kExitRefused);
    EXPECT_EQ(err.str(), "ballast: --scene: no scene named 'Nowhere' (scenes: Only)\n");
}

TEST(GameRun, EscapePausesWhereAPauseIsExposedAndQuitsWhereNot) {
    struct Case {
        bool pausable;
        // The frame count expected at the end. With a pause exposed Escape leaves the run to use
        // all 10; without one the run ends at frame 2, the key having come after the first.
        int framesRun; // of 10
    };
    for (const Case c : {Case{true, 10}, Case{false, 2}}) {
        std::ostringstream out, err;
        app::GameRun run(Headless("Play", 10), app::RunHost::Desktop, out, err,
                         Scenes::With("Play", [c](engine::World& w) {
                             engine::GameObject& o = w.CreateObject("panel");
                             if (c.pausable) o.AddComponent<Pausable>();
                         }));
        // Must stand before Start and stay until the last check, as Time::frameCount below is
        // static and names no run.
        engine::WorldScope active(run.world()); // the test reads the run's clock and objects
        ASSERT_EQ(run.Start(), -1) << err.str();
        ASSERT_TRUE(run.Frame()); // the scene is there
        // Only the key is given and the other members keep their defaults, which have to amount to
        // a fresh press for the pause to be counted.
        run.Apply(app::ActionFor({engine::Key::Escape}));
        // The body is empty because Frame does the work and returns false once the run is over;
        // Finish comes after that.
        while (run.Frame()) {
        }
        EXPECT_EQ(run.Finish(), app::kExitDone) << err.str();
        EXPECT_EQ(engine::Time::frameCount(), c.framesRun) << c.pausable;
        if (c.pausable) {
            // Looked up after the run has finished, so the world and its objects must still be
            // there at this point.
            auto* pause = run.world().Find("panel")->GetComponent<Pausable>();
            ASSERT_NE(pause, nullptr);
            EXPECT_EQ(pause->pauses, 1);
        }
    }
}

TEST(GameRun, APageSendIsDeliveredInTheNextInputStepLikeAReplayLine) {
    std::ostringstream out, err;
    app::GameRun run(
        Headless("Play", 5), app::RunHost::Desktop, out, err,
        Scenes::With("Play", [](engine::World& w) { w.CreateObject("panel").AddComponent<Pausable>(); }));
    engine::WorldScope active(run.world()); // the test reads the run's objects and log
    ASSERT_EQ(run.Start(), -1) << err.str();
    ASSERT_TRUE(run.Frame());
    auto* pause = run.world().Find("panel")->GetComponent<Pausable>();
    ASSERT_NE(pause, nullptr);
    // Two sends go in before one frame: the first has a receiver, the second names an object that
    // does not exist. The second must leave a log line and neither stop the run nor hold back the
    // first.
    run.Send("panel", "OnClickPause");
    run.Send("nobody", "OnClickPause");
    EXPECT_EQ(pause->pauses, 0); // queued, not called at once
    ASSERT_TRUE(run.Frame());
    EXPECT_EQ(pause->pauses, 1);
    EXPECT_TRUE(engine::Log::Contains("no active object 'nobody' exposes 'OnClickPause'"));
}

TEST(GameRun, KeysBecomeActionsOncePerPress) {
    using engine::Key;
    using A = app::GameAction;
    // The event lists the key, whether it is down, and whether it is a repeat of a key still held.
    struct Case {
        engine::KeyEvent key;
        A action;
    };
    // Space is the one key here that also acts on release, since its press and release stand for a
    // finger going down and up. M gives an action only on the first press.
    const Case cases[] = {
        {{Key::M, true, false}, A::ToggleMute},
        {{Key::M, true, true}, A::None}, // held: acts once
        {{Key::M, false, false}, A::None},
        {{Key::F3, true, false}, A::ToggleDeveloperOverlay},
        {{Key::Space, true, false}, A::SecondFingerDown},
        {{Key::Space, true, true}, A::None},
        {{Key::Space, false, false}, A::SecondFingerUp},
        {{Key::Escape, true, false}, A::Pause},
        {{Key::Other, true, false}, A::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::ActionFor(c.key), c.action) << int(c.key.key) << " down " << c.key.down;
}

// Applies the action twice with no frame between, so the setting has to change at once, and the
// second press must bring back the first state.
TEST(GameRun, MuteTogglesTheOneSoundSetting) {
    std::ostringstream out, err;
    app::GameRun run(Headless("Play", 3), app::RunHost::Desktop, out, err,
                     Scenes::With("Play", [](engine::World&) {}));
    engine::WorldScope active(run.world()); // the test reads the run's sound setting
    ASSERT_EQ(run.Start(), -1) << err.str();
    EXPECT_FALSE(engine::Sound::Muted());
    run.Apply(app::GameAction::ToggleMute);
    EXPECT_TRUE(engine::Sound::Muted());
    run.Apply(app::GameAction::ToggleMute);
    EXPECT_FALSE(engine::Sound::Muted());
}

} // namespace

namespace {

TEST(GameRun, RepeatableRunsKeepTheFrameClockAndPlayersTheRealOne) {
    struct Case {
        bool headless;
        std::string replay;
        app::RunHost host;
        app::RunClock clock;
    };
    // Being headless or having a replay is each enough for the frame clock, as the third row shows
    // with a replay in a visible run. Only a visible run without a replay gets the real clock, on
    // the desktop and on a page alike.
    const Case cases[] = {
        {true, "", app::RunHost::Desktop, app::RunClock::Frame},
        {true, "play.replay", app::RunHost::Desktop, app::RunClock::Frame},
        {false, "play.replay", app::RunHost::Desktop, app::RunClock::Frame},
        {false, "", app::RunHost::Desktop, app::RunClock::Real},
        {false, "", app::RunHost::Page, app::RunClock::Real},
    };
    for (const Case& c : cases) {
        // Fresh options for each row, so nothing set for one case carries over into the next.
        app::Options o;
        o.headless = c.headless;
        o.replayPath = c.replay;
        EXPECT_EQ(app::ClockFor(o, c.host), c.clock) << c.headless << " '" << c.replay << "'";
    }
}

} // namespace
