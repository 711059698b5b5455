/*
 * Keeps a short trail of timed centroids while pointers are down and, when the last one lifts,
 * compares its two ends to decide whether the touch was a flick.
 */
#include "engine/input/FlickGesture.h"

#include "engine/core/Time.h"

#include <glm/geometric.hpp>

namespace engine {

void FlickGesture::Record() {
    const float now = Time::realtimeSinceStartup();
    // With flickTime 0.15 and samples at 0.00, 0.04, 0.10 and 0.20, the first is dropped (0.20 -
    // 0.04 = 0.16) and 0.04 stays as the start.
    samples_.push_back({now, screenPosition()});
    // Keep one sample older than the window, to measure the whole window from.
    while (samples_.size() > 2 && now - samples_[1].time >= flickTime)
        samples_.pop_front();
}

void FlickGesture::OnPointersAdded(int added) {
    if (pointerCount() == added) {
        samples_.clear();
        touchStart_ = Time::realtimeSinceStartup();
    }
    Record();
}

void FlickGesture::OnPointersMoved() {
    Record();
}

void FlickGesture::OnPointersRemoved(int) {
    Record();
    if (pointerCount() > 0) return;
    const float now = Time::realtimeSinceStartup();
    const glm::vec2 moved = samples_.back().position - samples_.front().position;
    samples_.clear();
    if (now - touchStart_ > maxTouchTime || glm::length(moved) < minDistance) return;
    flickVector_ = moved;
    flicked.Invoke(*this);
}

} // namespace engine
