/*
 * Runs the game's top-level flow: start-up, scene changes, global parameters, the debug overlay
 * and the platform services. StartupRoutine spreads the set-up over several frames, and Update
 * does nothing until it has finished. A scene change moves from SceneIdle to SceneInit when
 * requested, to SceneLoadWait when the load starts, and back to SceneIdle when the world reports
 * the scene loaded. The object survives scene loads, so its mode and parameters carry over.
 */
#include "game/flow/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/TouchManager.h"
#include "engine/sdk/Social.h"
#include "game/flow/DebugLog.h"

#include <fmt/format.h>

namespace {
// Passed to DebugLog::Init as the limit, which keeps one line fewer: 255.
constexpr std::int32_t kDebugLogLines = 256;
constexpr float kFpsSampleSeconds = 0.25f;
} // namespace

const char* GameManager::GameModeName(GameMode mode) {
    switch (mode) {
    case GameMode::None:
        return "None";
    case GameMode::SceneInit:
        return "SceneInit";
    case GameMode::SceneLoadWait:
        return "SceneLoadWait";
    case GameMode::SceneIdle:
        return "SceneIdle";
    }
    return "None";
}

GameManager::GameManager() {
    Expose("MaskOn", [this] { MaskOnOff(true); });
    Expose("MaskOff", [this] { MaskOnOff(false); });
    Expose("ClickDebugOnOff", [this] { ClickDebugOnOff(); });
    Expose("ClickClear", [this] { ClickClear(); });
    Expose("DebugMenuOnOff", [this] { DebugMenuOnOff(); });
}

// ------------------------------------------------------------ lifecycle

void GameManager::Awake() {
    m_Init = false;
    // A duplicate goes on with its set-up; it is removed at the end of the frame.
    CheckInstance();
    // Runs for a duplicate too; if the service is already initialised, that only activates the app
    // again.
    SetupSocial();
}

void GameManager::OnEnable() {
    engine::Ref<GameManager> self(this);
    auto onLoaded = [self](const std::string& scene) {
        // The reference is tested because the event may be raised after this manager is gone.
        if (self) self->OnSceneLoaded(scene);
    };
    m_SceneLoadedSub = world().sceneLoaded().Add(onLoaded);
}

void GameManager::OnDisable() {
    // An id of 0 means no subscription. The world is checked first because the manager may be
    // disabled when no world is left.
    if (m_SceneLoadedSub && engine::World::exists()) world().sceneLoaded().Remove(m_SceneLoadedSub);
    m_SceneLoadedSub = 0;
}

void GameManager::Start() {
    StartCoroutine(StartupRoutine());
}

void GameManager::Update() {
    if (m_Init) UserUpdate();
}

// ------------------------------------------------------------ start-up

engine::Routine GameManager::StartupRoutine() {
    StartAnalytics();
    // Must come before UserStart, which stores STAGE_NUMBER; clearing later would lose it.
    InitGlobalParamTable();
    co_await BaseStart();
    co_await UserStart();
    // Set last, so the first UserUpdate finds the mode, scene name and debug log ready.
    m_Init = true;
}

engine::Routine GameManager::BaseStart() {
    engine::DontDestroyOnLoad(gameObjectRef());
    engine::Time::SetTargetFrameRate(m_TargetFPS);
    VaroLib::DebugLog::Init(m_DebugLogWindow, m_DebugLogText, kDebugLogLines);
    co_await engine::NextFrame{};
}

engine::Routine GameManager::UserStart() {
    GlobalParamTable(STAGE_NUMBER, std::int32_t{0});
    // From here on ChangeRequestNextStage accepts requests; it refuses them in any other mode.
    m_GameMode = GameMode::SceneIdle;
    m_SceneName = world().activeSceneName();
    co_await engine::NextFrame{};
}

// ------------------------------------------------------------ scene changes

bool GameManager::ChangeRequestNextStage(const std::string& nextscenename) {
    if (m_GameMode != GameMode::SceneIdle) return false;
    // An empty name would hold the manager in SceneInit for good.
    if (nextscenename.empty()) {
        engine::Log::Warning("ChangeRequestNextStage: empty scene name");
        return false;
    }
    // Only records the request; SceneChangeStep starts the load on a later UserUpdate. Until that
    // load ends, further requests return false, so the stored name cannot change midway.
    m_NextSceneName = nextscenename;
    m_GameMode = GameMode::SceneInit;
    return true;
}

void GameManager::UserUpdate() {
    SceneChangeStep();
    DebugUpdate();
}

void GameManager::SceneChangeStep() {
    if (m_GameMode != GameMode::SceneInit || m_NextSceneName.empty()) return;
    MaskOnOff(true);
    // A name that no scene answers to would leave the mask up and the manager
    // waiting for a load that never comes: drop the request instead.
    if (!world().LoadSceneAsync(m_NextSceneName)) {
        engine::Log::Error("Scene change refused: no scene named \"" + m_NextSceneName + "\"");
        MaskOnOff(false);
        m_GameMode = GameMode::SceneIdle;
        return;
    }
    // OnSceneLoaded completes the change only in this mode; in SceneInit it would log an error and
    // keep the old scene name.
    m_GameMode = GameMode::SceneLoadWait;
}

void GameManager::OnSceneLoaded(const std::string&) {
    MaskOnOff(false);
    switch (m_GameMode) {
    // A scene that finishes loading while no mode is set is not an error, so nothing is logged.
    case GameMode::None:
        break;
    case GameMode::SceneLoadWait:
        m_SceneName = m_NextSceneName;
        m_GameMode = GameMode::SceneIdle;
        break;
    // A load that was not started by SceneChangeStep. The mode stays as it was, so a request
    // waiting in SceneInit still goes ahead and raises the mask again.
    case GameMode::SceneInit:
    case GameMode::SceneIdle:
        engine::Log::Error(std::string("Error Scene Change!!!!.") + GameModeName(m_GameMode));
        break;
    }
}

void GameManager::MaskOnOff(bool flag) {
    if (m_Mask) m_Mask->SetActive(flag);
}

// The highest threshold is tested first, so the first match wins: 3 lines give 0, 4 to 7 give 20,
// 8 to 11 give 60, and 12 or more give 100.
int GameManager::CalcLinePoint(int cline) {
    if (cline >= 12) return 100;
    if (cline >= 8) return 60;
    if (cline >= 4) return 20;
    return 0;
}

std::string GameManager::FpsText(float fps) {
    // Pads with zeros to five characters, two of them decimals: 7.5 becomes "07.50 fps", while 120
    // grows to "120.00 fps".
    return fmt::format("{:05.2f} fps", fps);
}

// ------------------------------------------------------------ parameters

void GameManager::InitGlobalParamTable() {
    m_GlobalParam.clear();
}

GlobalParam GameManager::GlobalParamTable(const std::string& key) const {
    auto it = m_GlobalParam.find(key);
    // An absent key gives nullopt, so callers can tell it from a stored zero.
    if (it == m_GlobalParam.end()) return std::nullopt;
    return it->second;
}

void GameManager::GlobalParamTable(const std::string& key, GlobalParamValue val) {
    m_GlobalParam.insert_or_assign(key, std::move(val));
}

// ------------------------------------------------------------ debug overlay

void GameManager::DebugUpdate() {
    ++frameCount;
    const float t = engine::Time::realtimeSinceStartup();
    if (t - prevTime >= kFpsSampleSeconds) {
        // Divides by the time that really passed, not by the nominal sample: 15 frames in 0.3 s
        // give 50. The check above keeps the divisor at 0.25 or more.
        const float fps = float(frameCount) / (t - prevTime);
        if (m_Fps) m_Fps->text = FpsText(fps);
        frameCount = 0;
        prevTime = engine::Time::realtimeSinceStartup();
    }
    VaroLib::DebugLog::Update();
}

void GameManager::ClickDebugOnOff() {
    // Asks the log rather than keeping a flag here: Open does nothing without a label, and a
    // separate flag would then be out of step.
    if (VaroLib::DebugLog::IsOpen())
        VaroLib::DebugLog::Close();
    else
        VaroLib::DebugLog::Open();
}

void GameManager::ClickClear() {
    VaroLib::DebugLog::Clear();
}

void GameManager::DebugMenuOnOff() {
    m_DebugWindowOnOff = !m_DebugWindowOnOff;
    if (m_DebugTopWindow) m_DebugTopWindow->SetActive(m_DebugWindowOnOff);
    if (m_DebugButton) m_DebugButton->text = m_DebugWindowOnOff ? ">" : "<";
}

// ------------------------------------------------------------ services

void GameManager::StartAnalytics() {
    namespace analytics = engine::sdk::Analytics;
    // On the iOS branch Initialize waits for the answer, which arrives through one of the four
    // AuthorizationStatus methods; elsewhere it runs at once. The two identifiers are logged
    // without waiting for that answer.
    if (analytics::IsIosPlatform())
        analytics::RequestTrackingAuthorization(engine::Ref<engine::Component>(this));
    else
        analytics::Initialize();
    engine::Log::Info("GetABTestingId:" + analytics::GetABTestingId());
    engine::Log::Info("GetABTestingVariantId:" + analytics::GetABTestingVariantId());
}

void GameManager::AuthorizationStatusNotDetermined() {
    engine::sdk::Analytics::Initialize();
}
void GameManager::AuthorizationStatusRestricted() {
    engine::sdk::Analytics::Initialize();
}
void GameManager::AuthorizationStatusDenied() {
    engine::sdk::Analytics::Initialize();
}
void GameManager::AuthorizationStatusAuthorized() {
    engine::sdk::Analytics::Initialize();
}

// Always reports Complete, with key and data as the two progression names; whether a line was
// written is not passed back.
void GameManager::RequestEvent(const std::string& key, const std::string& data) {
    engine::sdk::Analytics::NewProgressionEvent(engine::sdk::ProgressionStatus::Complete, key, data);
}

void GameManager::SetupSocial() {
    namespace social = engine::sdk::Social;
    if (social::IsInitialized()) {
        social::ActivateApp();
        return;
    }
    // The callbacks hold nothing of this manager: they may outlive it.
    auto onComplete = [] { InitCallback(); };
    auto onHide = [](bool shown) { OnHideGame(shown); };
    social::Init(onComplete, onHide);
}

void GameManager::InitCallback() {
    // The completion also runs after a failed attempt, so the outcome has to be asked for here.
    if (engine::sdk::Social::IsInitialized())
        engine::sdk::Social::ActivateApp();
    else
        engine::Log::Warning("Failed to Initialize the Social SDK");
}

void GameManager::OnHideGame(bool isGameShown) {
    // The window can be hidden or shown when no world exists, and both the time scale and the
    // messages need one.
    if (!engine::World::exists()) return;
    engine::World& w = engine::World::current(); // the platform's callback: the run's world
    // Must precede KeepPauseTime: the scale goes to 1 first, so that an open pause panel can stop
    // time again. In the other order this line would undo the panel's stop.
    engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
    if (isGameShown) {
        // An open pause panel keeps the stage still after the game is shown again.
        w.Send("*", "KeepPauseTime");
    } else {
        // A stage hidden in mid-play comes back paused, its panel open; the
        // panel opens in the input step, like a press of Escape.
        w.System<engine::TouchManager>().QueueAction([&w] { w.Send("*", "OnClickPause"); });
    }
}
