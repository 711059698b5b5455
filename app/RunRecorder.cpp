/*
 * Builds a RunRecord from live events while recording is on. Start clears the frames and inputs;
 * pointer events, calls, notes and screen changes then pass through Add, which stamps them with
 * the frame being made, and EndFrame closes that frame by appending its clock step. An event or
 * length beyond the record's limits ends recording through Stop, after which further events are
 * ignored. Snapshot copies out the finished frames.
 */
#include "app/RunRecorder.h"

#include <cmath>
#include <fmt/format.h>

namespace app {

void RunRecorder::Start(RunRecord start, bool wholePixels) {
    record_ = std::move(start);
    record_.stepsMs.clear();
    record_.inputs.clear();
    on_ = true;
    wholePixels_ = wholePixels;
}

// Frees the frames and inputs, since a run with a gap could not be played back. Just the first
// reason is kept, because a second call returns at once.
void RunRecorder::Stop(const std::string& why) {
    if (!on_) return;
    on_ = false;
    unshareable_ = why;
    record_.inputs.clear();
    record_.stepsMs.clear();
}

void RunRecorder::Add(RunInput in) {
    if (!on_) return;
    if (record_.inputs.size() == kMaxRunInputs)
        return Stop(fmt::format("the run has more than {} inputs, too many to share", kMaxRunInputs));
    in.frame = frame();
    record_.inputs.push_back(std::move(in));
}

void RunRecorder::Pointer(engine::PointerPhase phase, std::vector<engine::Pointer>& pointers) {
    if (!on_ || pointers.empty()) return;
    if (pointers.size() > kMaxRunPointers)
        return Stop(fmt::format("an event with more than {} pointers", kMaxRunPointers));
    RunInput in;
    in.kind = phase == engine::PointerPhase::Pressed   ? RunInput::Kind::Press
              : phase == engine::PointerPhase::Updated ? RunInput::Kind::Move
                                                       : RunInput::Kind::Release;
    // Works on the caller's own pointers, so the rounding reaches the game too.
    for (engine::Pointer& p : pointers) {
        if (p.id < 0 || p.id > kMaxRunPointerId)
            return Stop(fmt::format("a pointer id out of range ({})", p.id));
        // A touch is no finer than a pixel: rounded here, before the game sees it, the
        // run and its playback see the same point.
        if (wholePixels_ && std::isfinite(p.position.x) && std::isfinite(p.position.y))
            p.position = {std::round(p.position.x), std::round(p.position.y)};
        in.pointers.push_back({p.id, p.position.x, p.position.y});
    }
    Add(std::move(in));
}

void RunRecorder::Send(const std::string& object, const std::string& method) {
    if (!on_) return;
    if (object.empty() || method.empty() || object.size() > kMaxRunName || method.size() > kMaxRunName)
        return Stop(fmt::format("a call by a name of more than {} characters", kMaxRunName));
    RunInput in;
    in.kind = RunInput::Kind::Send;
    in.object = object;
    in.method = method;
    Add(std::move(in));
}

void RunRecorder::Note(RunInput::Kind kind) {
    RunInput in;
    in.kind = kind;
    Add(std::move(in));
}

void RunRecorder::Screen(int width, int height) {
    if (!on_) return;
    // Until the first frame ends, the size goes into the record itself, and a later call replaces
    // an earlier one.
    if (record_.stepsMs.empty()) {
        record_.width = width_ = width;
        record_.height = height_ = height;
        return;
    }
    if (width == width_ && height == height_) return;
    width_ = width, height_ = height;
    RunInput in;
    in.kind = RunInput::Kind::Screen;
    in.width = width, in.height = height;
    Add(std::move(in));
}

void RunRecorder::EndFrame(std::uint32_t stepMs) {
    if (!on_) return;
    if (record_.stepsMs.size() == kMaxRunFrames)
        return Stop(fmt::format("the run is longer than {} frames, too long to share", kMaxRunFrames));
    // A longer step is cut to the limit, which CheckEncodable would otherwise refuse.
    record_.stepsMs.push_back(std::min(stepMs, kMaxRunStepMs));
}

RunRecord RunRecorder::Snapshot() const {
    RunRecord out = record_;
    // Inputs taken since the last frame ended belong to a frame not yet played.
    while (!out.inputs.empty() && out.inputs.back().frame > int(out.stepsMs.size()))
        out.inputs.pop_back();
    return out;
}

} // namespace app
