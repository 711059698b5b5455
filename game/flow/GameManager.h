/*
 * Declares a singleton component that scene code shares. Controllers such as Title and
 * ResultControl wait until Initialize() returns true, then read the scene name from it, and on a
 * tap they ask for the next scene through ChangeRequestNextStage. Numbers pass between scenes
 * through the keyed parameter table: a landing MovingPoint adds to the stage bonus there, and the
 * result scene reads it back.
 */
#pragma once
// The one component that lives for the whole run: start-up, scene changes,
// the global parameter table, the stage-wide pause flag and the debug overlay.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Refs.h"
#include "engine/core/Routine.h"
#include "engine/render/UI.h"
#include "engine/sdk/Analytics.h"
#include "game/flow/GlobalParam.h"
#include "lib/util/SingletonBehaviour.h"

#include <cstdint>
#include <string>

class GameManager : public VaroLib::Pattern::SingletonBehaviour<GameManager>,
                    public engine::sdk::ITrackingAuthorizationListener {
  public:
    // Keys of the global parameter table.
    static constexpr const char* STAGE_NUMBER = "STAGE_NUMBER";
    // Counted from 0: the result scene adds 1, so a stored 4 is shown as "STAGE 5". While this key
    // is absent, that scene shows STAGE_NUMBER without adding anything.
    static constexpr const char* CLEAR_STAGE_NUMBER = "CLEAR_STAGE_NUMBER";
    static constexpr const char* TOTAL_POINT = "TOTAL_POINT";
    // The result scene reads this as an integer and adds it to STAGE_BOUNUS_POINT; an absent key
    // or another kind of value counts as 0.
    static constexpr const char* CLEAR_TIME_PERS = "CLEAR_TIME_PERS";
    // A running sum: a MovingPoint that lands reads it, adds its own amount, which may be
    // negative, and writes the sum back.
    static constexpr const char* STAGE_BOUNUS_POINT = "STAGE_BOUNUS_POINT";
    static constexpr const char* TUTORIAL_INDEX_TABLE = "TUTORIAL_INDEX_TABLE";
    static constexpr const char* ROTATE_TUTORIAL_FLAG = "ROTATE_TUTORIAL_FLAG";

    enum class GameMode : std::int32_t { None = 0, SceneInit = 1, SceneLoadWait = 2, SceneIdle = 3 };
    static const char* GameModeName(GameMode mode);

    GameManager();
    const char* TypeName() const override { return "GameManager"; }

    bool m_SystemPause = false;
    GameMode m_GameMode = GameMode::None;
    std::string m_SceneName;
    std::string m_NextSceneName;
    GameMode m_GameNextStageMode = GameMode::None;

    // Set by the template.
    std::int32_t m_TargetFPS = 60;
    engine::Ref<engine::UIText> m_Fps;
    engine::Ref<engine::UIText> m_DebugLogText;
    engine::GameObjectRef m_DebugLogWindow;
    engine::GameObjectRef m_DebugTopWindow;
    engine::Ref<engine::UIText> m_DebugButton;
    engine::GameObjectRef m_Mask;

    GlobalParamMap m_GlobalParam;

    // Only reports m_Init and starts nothing. WaitForGameManager tests it once per frame end, so
    // scene controllers stay held until it turns true.
    bool Initialize() const { return m_Init; }
    bool ChangeRequestNextStage(const std::string& nextscenename);
    // The reference follows m_SceneName, so a caller that needs the old name after a change must
    // copy it.
    const std::string& GetSceneName() const { return m_SceneName; }
    static int CalcLinePoint(int cline);
    // The frame-rate label: "07.50 fps", "120.00 fps".
    static std::string FpsText(float fps);
    void MaskOnOff(bool flag);

    void InitGlobalParamTable();
    // The optional keeps an absent key apart from a stored 0; ResultControl::ClearedStageLine
    // depends on that difference to choose which stage number to show.
    GlobalParam GlobalParamTable(const std::string& key) const;
    void GlobalParamTable(const std::string& key, GlobalParamValue val);

    // Debug overlay buttons.
    void ClickDebugOnOff();
    void ClickClear();
    void DebugMenuOnOff();
    bool debugWindowOnOff() const { return m_DebugWindowOnOff; }

    // Analytics hooks.
    void RequestEvent(const std::string& key, const std::string& data);
    void AuthorizationStatusNotDetermined() override;
    void AuthorizationStatusRestricted() override;
    void AuthorizationStatusDenied() override;
    void AuthorizationStatusAuthorized() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

  private:
    engine::Routine StartupRoutine();
    engine::Routine BaseStart();
    engine::Routine UserStart();
    void StartAnalytics();
    void SetupSocial();
    static void InitCallback();
    static void OnHideGame(bool isGameShown);
    void UserUpdate();
    void SceneChangeStep();
    void DebugUpdate();
    void OnSceneLoaded(const std::string& scene);

    bool m_Init = false;
    std::int32_t frameCount = 0;
    float prevTime = 0;
    bool m_DebugWindowOnOff = false;
    engine::SubscriptionId m_SceneLoadedSub = 0;
};
