#pragma once
// The result scene's controller: shows the stage just played, its reward,
// bonus and total with one of three rank objects; a tap starts the next stage.
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/render/UI.h"
#include "game/flow/GameManager.h"

#include <cstdint>
#include <vector>

class ResultControl : public engine::Component {
  public:
    static constexpr std::int32_t CLEAR_REWARD = 100;

    ResultControl();
    const char* TypeName() const override { return "ResultControl"; }

    engine::Template m_GameManagerTemplate;
    engine::Ref<GameManager> m_gmr;
    engine::Ref<engine::UIText> m_StageText;
    engine::Ref<engine::UIText> m_PointText;
    engine::Ref<engine::UIText> m_BonusText;
    engine::Ref<engine::UIText> m_TotalText;
    std::vector<engine::GameObjectRef> m_TotalBug; // rank objects, lowest first

    void OnClickScreen();

    void Awake() override;
    void Start() override;

    // The rank shown for a total: 0 below 120, 1 below 200, 2 from 200.
    static int RankIndex(std::int64_t total);
    // The number on the stage line: the cleared stage counted from 1.
    static std::int64_t ClearedStageLine(const GameManager& gmr);

  private:
    engine::Routine StartupRoutine();
    void ShowResult();
};
