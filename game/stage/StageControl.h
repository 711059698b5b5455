#pragma once
// The stage controller: runs one stage of the stage scene. It owns the board
// grid, the spawned blocks and their draw order, routes fingers to blocks,
// checks for completed lines, runs the timer and ends the stage.
//
// The work is split by subject over several files:
//   StageControl.cpp   creation, set-up routine, frame step, spawning
//   StageBoard.cpp     cell mapping, placement checks, support and weight queries
//   StageLines.cpp     line check, free areas, line effect, flying labels
//   StageTouch.cpp     pointer routing and draw order
//   StageTimer.cpp     timer, time-up and its buttons, time bonus
//   StageMessages.cpp  start message and stage end
#include "engine/core/Component.h"
#include "engine/core/Refs.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/TimeSpan.h"
#include "engine/input/TouchManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "game/stage/GameDatas.h"
#include "game/stage/tHitCheck.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

class blockbase;
class GameManager;
class StagePause;

namespace engine {
class UIText;
class UIImage;
struct Sprite;
} // namespace engine

class StageControl : public engine::Component {
  public:
    // One spawned block.
    struct tObjectRecord {
        engine::GameObjectRef m_Node;
        engine::Ref<blockbase> m_Scr;
        std::int32_t mRailIndex = 0;
    };

    // One free area of the board found by the latest line check.
    struct tFreeAreaRecord {
        engine::Rect rect{};                   // x = left column, y = bottom row, width, height in cells
        engine::GameObjectRef mFreeAreaObject; // the marker made for it
    };

    // One board row: cell owners (-1 = empty) and the line check's free-area marks.
    struct hitrecord {
        std::vector<std::int32_t> xdata;
        std::vector<std::int32_t> m_FreeAreaIndex;
    };

    // The result of a placement test.
    enum class tAREA_ERRCODE : std::int32_t {
        ERRCODE_NONE = 0,
        ERRCODE_AREAOUTXL = 1,
        ERRCODE_AREAOUTXR = 2,
        ERRCODE_AREAOUTYD = 3,
        ERRCODE_BOX = 4,
    };

    StageControl();
    const char* TypeName() const override { return "StageControl"; }

    // --- fields, in declaration order -------------------------------------
    std::int32_t kErrorWeight = -32768;
    std::int32_t tX_SIZE = 10;
    std::int32_t tY_SIZE = 10;
    engine::GameObjectRef m_BornPos;
    engine::Rect m_BornArea{};
    engine::Template m_FreeAreaObject;
    bool m_DebugStageDataEnable = false;
    GameDatas m_DebugStageData;
    std::vector<GameDatas> m_StageData;
    GameDatas m_NowStageData;
    std::vector<engine::Template> m_BornTable;
    std::int32_t m_BornIndex = 0;
    bool m_NextBlock = false;
    engine::GameObjectRef m_StartPanel;
    engine::Ref<engine::UIText> m_StartMessageUIText;
    engine::Ref<engine::UIText> m_StatusStageMessage;
    std::string m_StartMessageText = "STAGE{0}";
    engine::Ref<engine::UIText> m_Point;
    engine::Ref<engine::UIImage> mStartTutorialImage;
    std::vector<std::shared_ptr<engine::Sprite>> m_StageTutorial;
    engine::GameObjectRef m_AllInBugMesg;
    std::vector<engine::GameObjectRef> m_lineMesg;
    engine::Template m_LineAnim;
    std::vector<hitrecord> m_BoxHit;
    std::vector<tObjectRecord> m_BornObjects;
    std::vector<std::int32_t> m_SortIndexTable;
    float m_DefMoveCounterAdd = 0.008333334f;
    float m_MoveCounterAdd = 0;
    engine::Template m_GameManagerTemplate;
    engine::Ref<GameManager> m_gmr;
    engine::Ref<engine::Camera> m_MainCamera;
    glm::vec2 m_ScreenPosition{0, 0};
    glm::vec2 m_ScreenVector{0, 0};
    bool m_Attach = false;
    std::int32_t m_Number = -1;
    glm::vec2 m_LatestScreenPosition{0, 0};
    bool m_Update = true;
    std::int32_t m_TouchID = -1;
    engine::GameObjectRef GetBlockObj;
    engine::Ref<blockbase> getscr;
    bool m_AllEndFlag = false;
    bool m_Init = false;
    bool m_ActiveStartMessage = false;
    std::vector<std::int32_t> m_StockLineNumber;
    std::vector<std::int32_t> m_NewLineNumber;
    std::vector<std::int32_t> m_FreeAreaLineNumber;
    std::vector<hitrecord> m_StockBoxHit;
    bool m_LineLock = false;
    std::vector<tFreeAreaRecord> m_FreeAreaBox;
    engine::GameObjectRef m_PointPos;
    engine::GameObjectRef m_MovingPointRoot;
    engine::Template m_MoviingPointObject;
    engine::RoutineHandle m_LineEffect;
    engine::GameObjectRef m_TimeProgressBar;
    engine::Ref<engine::UIText> m_ProgressText;
    engine::GameObjectRef m_TimeUpMesg;
    engine::GameObjectRef m_TimeUpButton;
    engine::DateTime m_StockTime{};
    float m_frameCount = 0;
    engine::TimeSpan m_Timer{};
    bool m_TimeUpFlag = false;

    // --- additions of this game ----------------------------------------------
    // The pause panel's owner; a touch it takes is not for a block.
    engine::Ref<StagePause> m_StagePause;
    // Each line message's text and its format, {0} being the number of full rows.
    std::vector<engine::Ref<engine::UIText>> m_lineMesgText;
    std::vector<std::string> m_lineMesgFormat;
    // The clock turns this colour and pulses when this little time is left.
    float m_WarningSeconds = 10;
    engine::Color m_WarningColor = engine::Color::RGBA8(255, 110, 90);
    engine::Color m_ClockColor{};
    // With GameDatas::m_FingerTray each block's spawn root is the best of this
    // many draws: the one whose waiting cells overlap the blocks spawned before least.
    std::int32_t m_SpreadTries = 8;
    // With GameDatas::m_FingerTray: where a block let go at `released` (a whole-unit
    // root in the spawn area) waits. The nearest whole-unit root of the spawn area at
    // which its waiting cells and those of the other waiting blocks leave each other
    // in sight; where every root hides something, the one that hides least.
    glm::vec2 TrayPlace(const blockbase& block, glm::vec2 released) const;

    // --- engine-driven steps ------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    // --- board grid and placement checks ------------------------------------
    std::int32_t CalcIndexX(float indata) const;
    std::int32_t CalcIndexY(float indata) const;
    tAREA_ERRCODE BoxCheck(tHitCheck& inhitdata, glm::vec3 hitVector, float rotate, std::int32_t setindex);
    void BoxUpdate(tHitCheck& inhitdata, glm::vec3 hitVector, float rotate, std::int32_t setindex);
    bool BoxAreaCheck(tHitCheck& inhitdata, glm::vec3 hitVector, float rotate);
    bool BoxAreaOUTXCheck(tHitCheck& inhitdata, glm::vec3 hitVector, float rotate);
    // BoxAreaCheck's answer without its log lines or its touch of m_HitNumbers,
    // for what only shows the player something.
    bool LiesOverBoard(const tHitCheck& inhitdata, glm::vec3 hitVector) const;
    bool ScreenXLimitCheck(float indata, float& outdata) const;
    bool ScreenYLimitCheck(float iny, float& outdata) const;
    bool ScreenYMinCheck(float iny) const;
    bool ScreenYMaxCheck(float iny) const;

    // --- support and weight queries -----------------------------------------
    std::vector<std::int32_t> BoxGetUppperBlock(tHitCheck& inhitdata, std::int32_t setindex);
    std::vector<std::int32_t> BoxGetDownerBlock(tHitCheck& inhitdata, std::int32_t setindex);
    std::int32_t WeightCheck(char16_t mine, std::int32_t otherindex) const;

    // --- lines and points ----------------------------------------------------
    void LineCheck(bool effectflag);
    void CreateMoviePoint(glm::vec3 pos, std::int32_t point);

    // --- operations the scene calls (buttons) ------------------------------
    void TouchStartPanel();
    void OnClickRetry();
    void OnClickNextStage();

    // The time bonus for a share of time left (0, 50 or 80).
    static std::int32_t TimeBonusForShare(float share);

    // Builds both row lists (empty before) for the board size; the set-up calls it.
    void BuildBoard();

  private:
    struct tLinePair {
        std::int32_t iY = 0;
        bool block = false;
    };

    engine::Routine StageSetUp();
    void BornPanel();
    glm::vec2 DrawBornPoint() const;
    glm::vec2 SpreadBornPoint(const blockbase& block, glm::vec2 first) const;
    // The waiting cells of the spawned blocks other than `except` that wait in the tray
    // (all spawned blocks when `waitingOnly` is false).
    int CountOverBoard(const tHitCheck& inhitdata, glm::vec3 hitVector, float rotate, bool logCells) const;
    std::vector<engine::Rect> TrayCells(const blockbase* except, bool waitingOnly) const;

    // The owners (other than setindex) of the cells one row above (dy = 1) or
    // below (dy = -1) the block's cells, each once; a cell whose neighbour is
    // off the board logs the given line (none when null) and is skipped.
    std::vector<std::int32_t> NeighbourOwners(const tHitCheck& inhitdata, std::int32_t setindex, float dy,
                                              const char* offBoardX, const char* offBoardY);

    engine::Routine LineEffect();
    void MarkFreeAreas();
    void ShowFreeAreaMarkers();
    bool IsFreeCell(std::int32_t row, std::int32_t column) const;

    void OnPointersPressed(const engine::PointerEventArgs& e);
    void OnPointersUpdated(const engine::PointerEventArgs& e);
    void OnPointersReleased(const engine::PointerEventArgs& e);
    void ChangeSort(std::int32_t objindex);
    glm::vec2 ScreenToWorld(glm::vec2 screen) const;

    void TimerStart();
    void updateTime();
    std::int32_t TimeAvarage() const;
    engine::Routine TimeUpButtonWait();
    void AdvanceStageNumber();

    engine::Routine StartMessage();
    void checkAllEndBlock();
    engine::Routine AllEndWait(std::int32_t cret, std::int32_t cline);
    engine::Routine ClearMessage();
    engine::Routine LineMessage(std::int32_t cret, std::int32_t cline);
    void ShowClock(engine::TimeSpan left);

    // The integer stored under a key of the game manager's table (0 when absent).
    std::int32_t ParamInt(const std::string& key) const;
    void SetParamInt(const std::string& key, std::int32_t value);
    bool SystemPause() const;
    void SetSystemPause(bool on);
    bool RequestScene(const std::string& name);

    engine::SubscriptionId m_PressedSub = 0;
    engine::SubscriptionId m_UpdatedSub = 0;
    engine::SubscriptionId m_ReleasedSub = 0;
};
