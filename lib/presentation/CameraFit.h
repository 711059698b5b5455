#pragma once
// Keeps its camera's picture at the target height-to-width ratio: the viewport shrinks
// and centres, leaving bars above and below on taller screens, left and right on wider ones.
#include "engine/core/Component.h"
#include "engine/core/ReferenceScreen.h"
#include "engine/render/Camera.h"

namespace VaroLib {

class AspectCamera final : public engine::Component {
  public:
    int m_Width = engine::kReferenceWidth; // target screen, pixels; must be positive
    int m_Height = engine::kReferenceHeight;
    engine::Ref<engine::Camera> m_Camera; // the camera on this object
    float m_Ratio = 0;                    // screen ratio of the last fit
    engine::Rect m_Rect{0, 0, 1, 1};      // viewport of the last fit

    const char* TypeName() const override { return "AspectCamera"; }
    void Awake() override;
    void Update() override;

    // Screen height / width, except that 1125 x 2202 counts as exactly 2.
    static float CheckRatio(float height, float width);
    // Fits the viewport to a screen of the given height / width ratio.
    void SetAspect(float ratio);
    // The viewport that fits a screen of ratio `ratio` to a target of ratio `target`,
    // cut down to whole thousandths.
    static engine::Rect FitViewport(float ratio, float target);

  private:
    static float ScreenRatio();
    bool TargetIsValid();
    bool m_ReportedBadTarget = false;
};

} // namespace VaroLib
