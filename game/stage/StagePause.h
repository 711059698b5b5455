#pragma once
// The stage's pause: a button (or Escape, or the page being hidden or held in
// landscape) opens a panel with RESUME, RETRY and TITLE. While it is open the
// time scale is zero, so the stage stands still as a whole, and touches on
// blocks are refused. Held in landscape, the panel names the reason and offers
// no RESUME until the phone is upright again.
#include "engine/core/Component.h"
#include "engine/core/Refs.h"
#include "engine/core/Time.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

class StageControl;

namespace engine {
class UIText;
class UIRect;
} // namespace engine

class StagePause : public engine::Component {
  public:
    StagePause();
    const char* TypeName() const override { return "StagePause"; }

    // --- fields (the scene sets them) ------------------------------------
    engine::Ref<StageControl> m_StageControl;
    engine::GameObjectRef m_PausePanel;
    engine::GameObjectRef m_ResumeButton;
    // Shown only while upright, RESUME among them: held in landscape they would do
    // nothing, so the panel shows its reason alone, in the middle of its card.
    std::vector<engine::GameObjectRef> m_UprightOnly;
    // The card behind the panel's texts: held in landscape, with the reason alone on it,
    // drawn this share of its height.
    std::vector<engine::GameObjectRef> m_Card;
    float m_SidewaysCardHeight = 0.35f;
    engine::Ref<engine::UIText> m_ReasonText;
    std::string m_PausedText = "PAUSED";
    std::string m_LandscapeText = "TURN THE PHONE UPRIGHT";
    // The stage's own buttons (pause, speaker): a touch on them is not for a block.
    std::vector<engine::Ref<engine::UIRect>> m_OwnButtons;

    // --- state -------------------------------------------------------------
    bool m_Paused = false;
    bool m_Landscape = false;

    void Start() override;
    void OnDisable() override;

    // --- exposed operations ------------------------------------------------
    void OnClickPause();
    void OnClickResume();
    // Escape: opens the panel, or closes it as RESUME does.
    void OnPauseKey();
    void PauseForLandscape();
    void LandscapeEnded();
    void OnClickPauseRetry();
    void OnClickPauseTitle();
    // The game was shown again: time stays stopped while the panel is open.
    void KeepPauseTime();

    // Whether a touch at this screen point belongs to the stage's own buttons.
    bool TakesTouch(glm::vec2 screen) const;

  private:
    void Open();
    void ShowPanel();
    engine::DateTime m_PausedAt{};
    glm::vec3 m_ReasonUprightAt{};
};
