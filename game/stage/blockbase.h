#pragma once
// One block of a stage: its state, its fall onto the board, the weight check
// against the blocks resting on it, and the touch side (drag, drop, quarter
// turn, highlight outlines, scale animation).
//
//   blockbase.cpp        creation, first-frame set-up, frame step, fall, overload
//   blockbase_touch.cpp  drag, drop, turn, outlines, scale animation
#include "engine/core/Component.h"
#include "engine/core/Refs.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "game/stage/eBlockJobMode.h"
#include "game/stage/tHitCheck.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

class StageControl;
class GameManager;

namespace engine {
class SpriteRenderer;
class Animator;
class Collider2D;
} // namespace engine

class blockbase : public engine::Component {
  public:
    blockbase();
    const char* TypeName() const override { return "blockbase"; }

    // --- fields, in declaration order ---------------------------------------
    engine::GameObjectRef m_Center;        // template: pivot of the cell nodes
    engine::GameObjectRef m_StartPosition; // template: origin of penalty labels
    engine::GameObjectRef m_BaseFrame;     // template: outline while not held; its sprite names the weight
    engine::GameObjectRef m_SelectFrame;   // template: outline while held
    std::string m_Weight;                  // only the first character is used
    std::int32_t m_UpperWeightResult = 0;
    std::int32_t m_OldUpperWeightResult = 0;
    std::int32_t m_DownerWeightResult = 0;
    std::vector<engine::Ref<engine::SpriteRenderer>> m_SpriteRenderers; // template
    std::vector<engine::GameObjectRef> m_ScaleObjects;                  // template
    engine::GameObjectRef m_warning;                                    // template
    engine::GameObjectRef m_danger;                                     // template
    engine::GameObjectRef m_RotateTutorial;                             // template
    engine::Ref<engine::Animator> m_Animator;                           // template
    glm::vec3 m_Vector{0, -0.2f, 0};
    glm::vec3 m_StockPosition{0, 0, 0};
    glm::vec3 m_StartOffset{0, 0, 0};
    engine::Ref<StageControl> m_StageControl;
    tHitCheck m_HitCheckData;
    eBlockJobMode m_Mode = eBlockJobMode::eMODE_STOP;
    std::int32_t m_EntryIndex = -1;
    std::int32_t m_TargetIndex = 0;
    float m_MoveCounter = 0;
    std::int32_t m_SortNumber = 0;
    bool m_Stoping = false;
    glm::vec3 m_Scale{1, 1, 1};
    engine::Ref<GameManager> m_gmr;
    glm::vec3 m_TouchPosition{0, 0, 0};
    glm::vec3 m_TouchStockPosition{0, 0, 0};
    bool m_TouchStartFlag = false;
    engine::RoutineHandle m_ScaleUp;
    engine::RoutineHandle m_ScaleDown;
    float m_ScaleCount = 0;
    float m_AddSubScaleCount = 0.25f;
    glm::vec3 m_StartVec{0.7f, 0.7f, 1};
    glm::vec3 m_EndVec{1, 1, 1};
    std::int32_t m_LoopCount = 0;

    // Template: the pick collider's node (a direct child of the root). Its
    // boxes are laid out around m_Center, so it takes m_Center's turn.
    engine::GameObjectRef m_PickNode;
    // Template: a dark line round the block's outer edges, shown while it waits,
    // so that two touching blocks of one colour read as two.
    engine::GameObjectRef m_WaitingOutline;

    // --- engine-driven steps ------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;

    // --- alignment and movement ---------------------------------------------
    void alignXYpos();
    static float alignPosX(float inpos);
    static float alignPosY(float inpos);
    static bool checkSamePosition(glm::vec3 pos1, glm::vec3 pos2);
    void moveXpos(float inx);
    void checkMoveControl();

    // Exposed to the damage animation (an animation event).
    void DamegeLoop();

    // The weight character: the first UTF-16 code unit of m_Weight (0 when empty).
    char16_t WeightCharacter() const;

    // --- touch side -----------------------------------------------------------
    void TouchMoveStart(glm::vec2 StartPos);
    void TouchMoveUpdate(glm::vec2 NewPos);
    void TouchMoveEnd();
    void TouchRotate();

    // The cells as drawn now (x, y of the lower-left corner, width, height in
    // world units): the cell nodes at the look's present scale about m_Center.
    std::vector<engine::Rect> DrawnCells() const;
    // The cells as they would be drawn waiting (at m_StartVec) with the root at `root`.
    std::vector<engine::Rect> WaitingCellsAt(glm::vec2 root) const;
    // The pick area grows by half a drawn cell on every side while the block
    // waits in a stage that asks for it (GameDatas::m_FingerTray).
    static constexpr float kWaitingPickGrowth = 0.5f;

    // Where the block would come to rest if its finger lifted now: over the board
    // the root its fall stops at, found by the fall step's own test; elsewhere its
    // waiting root in the tray. Only a held block has one. Changes nothing.
    struct tLanding {
        bool onBoard = false;
        glm::vec2 root{0, 0};
    };
    std::optional<tLanding> LandingIfDropped();
    // The cells at a landing, as they would be drawn there (whole cells on the
    // board, the waiting size in the tray).
    std::vector<engine::Rect> LandingCells(const tLanding& landing) const;

    // Whether a scale animation is running (tests and state dumps read it).
    bool scaleUpRunning() const;
    bool scaleDownRunning() const;

  private:
    void CollectCells();
    void ReadWeight();
    void RecomputeOverload();
    void OverloadReaction();
    void ApplyDrawOrder();
    void ApplyScale();
    void ApplyDepth();
    void PlayState(const char* state);
    // Shows or hides a template node that may be missing.
    static void SetShown(const engine::GameObjectRef& node, bool shown);
    void SyncPickNode();
    void SyncPickArea();
    std::vector<engine::Rect> CellsAround(glm::vec2 pivot, float scale) const;
    void MoveRoot(glm::vec3 by);
    // The fall's test: true when one fall step from the root moved by `offset` is
    // refused (the bottom row or another block is in the way).
    bool FallStepRefused(tHitCheck& hitdata, glm::vec3 offset);
    // The waiting root a drop beside the board gives a block whose root is at `p`.
    glm::vec2 TrayRoot(glm::vec3 p) const;
    bool RotateTutorialShown() const;
    void SetRotateTutorialFlag();

    bool movesizecheck(glm::vec3 nextVector) const;
    void FrameTouchOn();
    void FrameTouchOff();
    void FrameAllOff();
    void ScaleUp();
    void ScaleDown();
    void StopScaleAnimations();
    engine::Routine ScaleUpJob();
    engine::Routine ScaleDownJob();
    engine::Routine ScaleUpDownJob(float addsub);
};
