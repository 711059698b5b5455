#pragma once
// Small components of the Sketch scene: its controller, and the pen-down lamp
// that shows the TapScreen flag.
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/render/Color.h"
#include "engine/render/UI.h"
#include "game/flow/GameManager.h"
#include "game/input/RayTouchControl.h"
#include "game/input/TapScreen.h"

namespace content {

// Brings up the game manager like the other scenes, and starts the pin over the
// middle of the paper.
class SketchControl : public engine::Component {
  public:
    engine::Template m_GameManagerTemplate;
    engine::Ref<GameManager> m_gmr;
    engine::Ref<RayTouchControl> m_Pin;
    engine::GameObjectRef m_Paper;

    SketchControl();
    const char* TypeName() const override { return "SketchControl"; }
    void Awake() override;
    void Start() override;
    void OnClickBack();

  private:
    engine::Routine StartupRoutine();
};

// Lights while a finger is down on the paper.
class PenLamp : public engine::Component {
  public:
    engine::Ref<TapScreen> m_Tap;
    engine::Ref<engine::UIImage> m_Light;
    engine::Ref<engine::UIText> m_Label;
    engine::Color m_On = engine::Color::RGBA8(90, 240, 140);
    engine::Color m_Off = engine::Color::RGBA8(70, 80, 110);

    const char* TypeName() const override { return "PenLamp"; }
    void Update() override;
};

// The star's answer to the pin: a burst mark for a moment and a sound, beside
// the log line that the star's own trigger writes.
class StarHitMark : public engine::Component {
  public:
    engine::GameObjectRef m_Mark;
    int m_ShowFrames = 45;

    const char* TypeName() const override { return "StarHitMark"; }
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider3D& other) override;

  private:
    int m_Left = 0;
};

} // namespace content
