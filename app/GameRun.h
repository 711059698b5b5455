#pragma once
// One run of the game, set up the same way wherever it runs: a desktop window, a
// headless run or the web page. It owns the reset of process-wide state, the seed,
// the clock, the scene list, the backend and the frame loop.
#include "app/InputMap.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "app/RunRecord.h"
#include "content/Content.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

// Exit codes of a run.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;  // a failure at run time (the game stopped, an output not written)
inline constexpr int kExitRefused = 2; // input refused before the first frame
// A stop signal before the first frame: 128 + its number, as a shell reports it.

enum class RunHost { Desktop, Page };

// Headless runs and replays step exactly 1/60 s a frame and take the wall clock
// from the frame count, so they repeat byte for byte; a window and the page
// follow real time.
enum class RunClock { Frame, Real };
RunClock ClockFor(const Options& options, RunHost host);

struct RunHooks {
    // The page makes its audio context before SDL opens the device; returns why it could not.
    std::function<std::string()> prepareAudio;
    // Scenes in place of the game's own (tests); empty: the game's content, checked first.
    std::vector<content::SceneEntry> scenes;
    // False: the caller holds the stop signals for several runs at once (a seed sweep).
    bool ownStopSignals = true;
    // A recorded run to play back (--watch, the page's #run=): its seed, screen, scene,
    // clock and inputs replace the run's own, and live input is not taken.
    std::shared_ptr<const RunRecord> watch;
};

class GameRun {
  public:
    GameRun(Options options, RunHost host, std::ostream& out, std::ostream& err, RunHooks hooks = {});
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Everything before the first frame. -1: ready for the first frame; otherwise
    // the exit code, its one line written.
    int Start();
    // One frame: events, this frame's replay lines, the world's frame, present,
    // pacing. False once the run is over (quit, last frame, stop signal, failure).
    bool Frame();
    // Writes the outputs asked for (also after a failure); returns the exit code.
    int Finish();
    // Start, every frame, Finish: a whole run.
    int Play();

    // Calls `method` on the active object `object` ("*": every one exposing it) in
    // the next input step, as a replay's send line does.
    void Send(const std::string& object, const std::string& method);
    // What a key's action does in this run.
    void Apply(GameAction action);
    // Takes the window's or page's events now.
    void PumpEvents();

    // The link text (after "#run=") of this run so far, once a stage has been played;
    // empty with `why` set otherwise (before a stage, while watching, too long a run).
    std::string RunLinkText(std::string& why) const;
    bool watching() const;
    // A watched run: the milliseconds of its clock played so far, and of its next frame
    // (0 once it is over or on the frame clock, 1/60 s a frame).
    double WatchedMs() const;
    double NextWatchStepMs() const;
    int WatchFramesLeft() const;
    // Whether frames are drawn (the page skips through a watched run undrawn).
    void SetDrawing(bool on);
    // After a watched run ends in a window: shows its last frame until the window is
    // closed. False once it is.
    bool HoldLastFrame();

    engine::World& world();
    // Why the run stopped early, as one line without "ballast: ", or empty.
    const std::string& failure() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace app
