#pragma once
// A base for scene controllers that need the game manager before their own
// work: it finds the manager by its object name "GameManager" and makes one
// from the template when there is none.
#include "engine/core/Component.h"
#include "engine/core/Template.h"

class StageBase : public engine::Component {
  public:
    static constexpr const char* GAME_MANAGER_NAME = "GameManager";

    const char* TypeName() const override { return "StageBase"; }

    engine::Template m_GameManager;
    bool m_CreateGameManager = false;

    void Awake() override;
    void Start() override;

  protected:
    StageBase() = default;
    // Ends once a manager made by this component can be found by name.
    engine::Routine BaseStartup();
};
