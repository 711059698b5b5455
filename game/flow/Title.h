#pragma once
// The title scene's controller: brings up the game manager, and a tap on the
// screen starts the stage scene.
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "game/flow/GameManager.h"

class Title : public engine::Component {
  public:
    Title();
    const char* TypeName() const override { return "Title"; }

    engine::Template m_GameManagerTemplate;
    engine::Ref<GameManager> m_gmr;

    void OnClickScreen();

    void Awake() override;
    void Start() override;

  private:
    engine::Routine StartupRoutine();
};
