#include "lib/presentation/CameraFit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <cmath>
#include <string>

namespace VaroLib {
namespace {

float FloorThousandths(float v) {
    return std::floor(v * 1000.0f) / 1000.0f;
}

bool ScreenHasArea(const engine::World& w) {
    return w.screenWidth > 0 && w.screenHeight > 0;
}

} // namespace

void AspectCamera::Awake() {
    m_Camera = gameObject().GetComponent<engine::Camera>();
    // A screen without area (a minimised window) has no shape to fit; the next
    // frame with a real screen fits it.
    if (ScreenHasArea(world())) SetAspect(ScreenRatio());
}

void AspectCamera::Update() {
    if (!ScreenHasArea(world())) return;
    const float ratio = ScreenRatio();
    if (ratio != m_Ratio) SetAspect(ratio);
}

float AspectCamera::CheckRatio(float height, float width) {
    // This screen's ratio (1.957) is treated as 2 so that it gets the same bars as 1:2.
    if (width == 1125.0f && height == 2202.0f) return 2.0f;
    return height / width;
}

float AspectCamera::ScreenRatio() {
    const engine::World& w = engine::World::current(); // a static call: the world that is stepping
    return CheckRatio(float(w.screenHeight), float(w.screenWidth));
}

engine::Rect AspectCamera::FitViewport(float ratio, float target) {
    engine::Rect rect{0, 0, 1, 1};
    // Screen ratio 2 against target 16/9: t is 0.8889, so the height becomes 0.888 and y, from
    // 0.0556, becomes 0.055. Equal ratios keep the full rectangle.
    if (ratio > target) {
        const float t = target / ratio;
        rect.height = FloorThousandths(t);
        rect.y = FloorThousandths((1.0f - t) * 0.5f); // from the uncut t
    } else if (ratio < target) {
        const float t = ratio / target;
        rect.width = FloorThousandths(t);
        rect.x = FloorThousandths((1.0f - t) * 0.5f);
    }
    return rect;
}

bool AspectCamera::TargetIsValid() {
    if (m_Width > 0 && m_Height > 0) return true;
    // The flag is never cleared, so a bad size is logged once although the check runs again on
    // later fits.
    if (!m_ReportedBadTarget)
        engine::Log::Error("AspectCamera on " + gameObject().name + ": target size " +
                           std::to_string(m_Width) + " x " + std::to_string(m_Height) +
                           " is not positive; viewport left as it is");
    m_ReportedBadTarget = true;
    return false;
}

void AspectCamera::SetAspect(float ratio) {
    engine::Camera* camera = m_Camera.get();
    if (!camera || !TargetIsValid()) return;
    const engine::Rect rect = FitViewport(ratio, float(m_Height) / float(m_Width));
    camera->rect = rect;
    m_Ratio = ratio;
    m_Rect = rect;
}

} // namespace VaroLib
