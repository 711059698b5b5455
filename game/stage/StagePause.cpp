/*
 * Turns the pause requests into two flags, m_Paused and m_Landscape, from which ShowPanel derives
 * what the panel shows. Button, key and landscape notice all stop the stage through Open, while
 * OnClickResume is the one way back into play. Retry and title only ask for another scene and
 * leave the flags as they are, so OnDisable still knows that it has to let time run again.
 */
#include "game/stage/StagePause.h"

#include "engine/core/GameObject.h"
#include "engine/render/UI.h"
#include "engine/sound/Sound.h"
#include "game/flow/GameManager.h"
#include "game/stage/StageControl.h"

StagePause::StagePause() {
    Expose("OnClickPause", [this] { OnClickPause(); });
    Expose("OnClickResume", [this] { OnClickResume(); });
    Expose("OnPauseKey", [this] { OnPauseKey(); });
    Expose("PauseForLandscape", [this] { PauseForLandscape(); });
    Expose("LandscapeEnded", [this] { LandscapeEnded(); });
    Expose("OnClickPauseRetry", [this] { OnClickPauseRetry(); });
    Expose("OnClickPauseTitle", [this] { OnClickPauseTitle(); });
    Expose("KeepPauseTime", [this] { KeepPauseTime(); });
}

void StagePause::Start() {
    // Kept before the first ShowPanel, which writes this position back to the text whenever the
    // phone is upright.
    if (const engine::UIText* reason = m_ReasonText.get())
        m_ReasonUprightAt = reason->transform().localPosition;
    ShowPanel();
}

void StagePause::OnDisable() {
    // Leaving the stage (RETRY, TITLE) lets time run again for the next scene.
    if (m_Paused) engine::Time::SetTimeScale(1);
    m_Paused = false;
}

void StagePause::Open() {
    // A second request keeps the first moment: paused at 10 s, turned to landscape at 15 s and
    // resumed at 20 s, the pause counts 10 s, not 5.
    if (!m_Paused) {
        m_Paused = true;
        m_PausedAt = engine::Time::Now();
    }
    engine::Time::SetTimeScale(0);
    ShowPanel();
}

void StagePause::OnClickPause() {
    if (!m_Paused) engine::Sound::Play(engine::Sound::Effect::Button);
    Open();
}

void StagePause::OnClickResume() {
    if (!m_Paused || m_Landscape) return;
    engine::Sound::Play(engine::Sound::Effect::Button);
    m_Paused = false;
    // The time bonus is measured on the wall clock: the pause does not count.
    if (StageControl* stage = m_StageControl.get(); stage && stage->m_Init)
        stage->m_StockTime = stage->m_StockTime + (engine::Time::Now() - m_PausedAt);
    engine::Time::SetTimeScale(1);
    ShowPanel();
}

void StagePause::OnPauseKey() {
    if (m_Paused)
        OnClickResume();
    else
        OnClickPause();
}

void StagePause::PauseForLandscape() {
    m_Landscape = true;
    Open();
}

// Turning the phone upright only brings the buttons back; the stage stays paused until the player
// resumes.
void StagePause::LandscapeEnded() {
    m_Landscape = false;
    ShowPanel();
}

void StagePause::OnClickPauseRetry() {
    if (!m_Paused || m_Landscape) return;
    engine::Sound::Play(engine::Sound::Effect::Button);
    // The stage stays still until the scene is gone.
    if (StageControl* stage = m_StageControl.get()) stage->OnClickRetry();
}

void StagePause::OnClickPauseTitle() {
    if (!m_Paused || m_Landscape) return;
    engine::Sound::Play(engine::Sound::Effect::Button);
    if (GameManager* gm = GameManager::Instance()) gm->ChangeRequestNextStage("Title");
}

void StagePause::KeepPauseTime() {
    if (m_Paused) engine::Time::SetTimeScale(0);
}

bool StagePause::TakesTouch(glm::vec2 screen) const {
    // While paused the whole screen is taken, not just the buttons, so no block can be picked up.
    if (m_Paused) return true;
    for (const auto& rect : m_OwnButtons)
        if (const engine::UIRect* r = rect.get();
            r && r->gameObject().activeInHierarchy() && r->Contains(screen))
            return true;
    return false;
}

void StagePause::ShowPanel() {
    if (m_PausePanel) m_PausePanel->SetActive(m_Paused);
    if (m_ResumeButton) m_ResumeButton->SetActive(!m_Landscape);
    for (const engine::GameObjectRef& o : m_UprightOnly)
        if (o) o->SetActive(!m_Landscape);
    for (const engine::GameObjectRef& o : m_Card)
        if (o) o->transform().localScale = {1, m_Landscape ? m_SidewaysCardHeight : 1.0f, 1};
    if (engine::UIText* reason = m_ReasonText.get()) {
        reason->text = m_Landscape ? m_LandscapeText : m_PausedText;
        reason->transform().localPosition = m_Landscape ? glm::vec3{0, 0, 0} : m_ReasonUprightAt;
    }
}
