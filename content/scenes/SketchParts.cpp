/*
 * Runs the Sketch scene's logic around the drawing pad: entering and leaving the scene, the pen
 * lamp and the star's burst. SketchControl asks for the game manager in Awake, places the pin in
 * Start, then waits in a coroutine for the manager before using it. PenLamp polls the tap flag
 * each frame, while StarHitMark is set off by a trigger and counts itself down.
 */
#include "content/scenes/SketchParts.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/sound/Sound.h"
#include "game/flow/ManagerHandshake.h"

namespace content {

SketchControl::SketchControl() {
    // The BACK button's click message carries this name as a string, so both must change together.
    Expose("OnClickBack", [this] { OnClickBack(); });
}

void SketchControl::Awake() {
    EnsureGameManager(m_GameManagerTemplate, "Sketch");
}

void SketchControl::Start() {
    engine::Camera* cam = engine::Camera::main();
    if (RayTouchControl* pin = m_Pin.get(); pin && cam && m_Paper) {
        // The pin is steered in screen coordinates. The paper's centre at world height 0.9 comes
        // out 90 reference pixels above the middle.
        const glm::vec3 s = cam->WorldToScreenPoint(m_Paper->transform().position());
        pin->m_ScreenPosition = pin->m_LatestScreenPosition = {s.x, s.y};
    }
    StartCoroutine(StartupRoutine());
}

engine::Routine SketchControl::StartupRoutine() {
    co_await WaitForGameManager(m_gmr);
    LogNowScene(m_gmr->m_SceneName);
}

void SketchControl::OnClickBack() {
    if (GameManager* gm = GameManager::Instance()) gm->ChangeRequestNextStage("Title");
}

void StarHitMark::Awake() {
    if (m_Mark) m_Mark->SetActive(false);
}

void StarHitMark::Update() {
    if (m_Left <= 0) return;
    // With the default 45, the mark goes on the 45th update after a hit; another hit before that
    // restarts the count.
    if (--m_Left == 0 && m_Mark) m_Mark->SetActive(false);
}

void StarHitMark::OnTriggerEnter(engine::Collider3D&) {
    engine::Sound::Play(engine::Sound::Effect::Star);
    m_Left = m_ShowFrames;
    if (m_Mark) m_Mark->SetActive(true);
}

void PenLamp::Update() {
    const TapScreen* tap = m_Tap.get();
    // Without a TapScreen the lamp reads as pen up.
    const bool on = tap && tap->m_Tapped;
    if (engine::UIImage* light = m_Light.get()) light->color = on ? m_On : m_Off;
    if (engine::UIText* label = m_Label.get()) label->text = on ? "PEN DOWN" : "PEN UP";
}

} // namespace content
