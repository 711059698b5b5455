#pragma once
// Records a run as it is played: every input with its frame, the clock's step of every
// frame, and what the run started from. The frame loop (GameRun) feeds it.
#include "app/RunRecord.h"
#include "engine/input/TouchManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace app {

class RunRecorder {
  public:
    // Starts a record from `start` (build, content, seed, scene, clock); its screen is
    // taken at the first frame. `wholePixels`: live touches are kept on whole pixels,
    // which the link codes in a few bits (a replay's points are kept as they are).
    void Start(RunRecord start, bool wholePixels);
    bool recording() const { return on_; }

    // Inputs belong to the frame being made: the one after the last ended.
    int frame() const { return int(record_.stepsMs.size()) + 1; }
    void Pointer(engine::PointerPhase phase, std::vector<engine::Pointer>& pointers);
    void Send(const std::string& object, const std::string& method);
    void Note(RunInput::Kind kind); // Mute, Overlay, Shown, Hidden
    // The screen before the frame runs: the first frame's is the record's, later
    // changes are inputs.
    void Screen(int width, int height);
    void EndFrame(std::uint32_t stepMs);

    // Once a stage has been played the run has something to share.
    void StageSeen() { stageSeen_ = true; }
    bool stageSeen() const { return stageSeen_; }

    // The frames so far, with the inputs they took.
    RunRecord Snapshot() const;
    // Empty when the run can be shared; otherwise why not.
    const std::string& unshareable() const { return unshareable_; }

  private:
    void Add(RunInput in);
    void Stop(const std::string& why);
    RunRecord record_;
    bool on_ = false, wholePixels_ = false, stageSeen_ = false;
    int width_ = 0, height_ = 0;
    std::string unshareable_;
};

} // namespace app
