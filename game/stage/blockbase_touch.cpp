// The touch side of a block: pick, drag, drop, quarter turn, outlines and the
// scale animation between the small spawn-area size and full size.
#include "game/stage/blockbase.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/sound/Sound.h"
#include "game/flow/GameManager.h"
#include "game/stage/StageClock.h"
#include "game/stage/StageControl.h"

#include <algorithm>
#include <cmath>

namespace {
// Added before the floor in TouchMoveUpdate, so a distance of 0.99995 counts as a step of 1 rather
// than 0.
constexpr float kMoveSlack = 0.0001f; // a finger just short of a whole unit still counts
// Lets a length that rounding left slightly under 1 pass movesizecheck.
constexpr float kLengthSlack = 0.00001f;

float LengthXY(glm::vec3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
} // namespace

// --- pick, drag, drop -------------------------------------------------------

void blockbase::TouchMoveStart(glm::vec2 StartPos) {
    m_Mode = eBlockJobMode::eMODE_TOUCHSTOP;
    m_TouchPosition = {StartPos.x, StartPos.y, 0};
    m_TouchStockPosition = m_TouchPosition;
    m_TouchStartFlag = true;
    // Stays 0 for the whole drag; TouchMoveEnd puts m_DefMoveCounterAdd back, so each start needs
    // its matching end.
    if (m_StageControl) m_StageControl->m_MoveCounterAdd = 0;
    m_Stoping = false;
    FrameTouchOn();
    ScaleUp();
    engine::Sound::Play(engine::Sound::Effect::Pick);
    if (!RotateTutorialShown()) SetShown(m_RotateTutorial, true);
}

// Moves the block by whole units towards the finger. The cells are first written with -1, and
// every later way out writes them again under m_EntryIndex, at the old place when the step is
// refused. A new return between the two would leave the block unregistered.
void blockbase::TouchMoveUpdate(glm::vec2 NewPos) {
    if (!m_StageControl) return;
    StageControl& stage = *m_StageControl;
    const glm::vec3 still{0, 0, 0};
    const glm::vec3 p = transform().position();
    // Floor follows the unit square under the finger: with the root at x = 2, a finger at 2.9
    // gives 0, at 3.0 gives 1 and at 1.9 gives -1.
    glm::vec3 d{std::floor(NewPos.x - p.x + kMoveSlack), std::floor(NewPos.y - p.y + kMoveSlack), 0};

    stage.BoxUpdate(m_HitCheckData, still, 0, -1);
    if (stage.BoxAreaCheck(m_HitCheckData, d, 0)) {
        // Over the board: whole cells, and only to free places.
        const bool free =
            stage.BoxCheck(m_HitCheckData, d, 0, m_EntryIndex) == StageControl::tAREA_ERRCODE::ERRCODE_NONE;
        // The step is whole, so movesizecheck turns down only a zero step; m_TouchPosition then
        // keeps its value.
        if (free && movesizecheck(d)) {
            // The offset counts from where the block stands, so the cells are written before the
            // root moves.
            stage.BoxUpdate(m_HitCheckData, d, 0, m_EntryIndex);
            MoveRoot(d);
            m_TouchPosition = {NewPos.x, NewPos.y, 0};
        } else {
            stage.BoxUpdate(m_HitCheckData, still, 0, m_EntryIndex);
        }
        return;
    }
    // Beside the board: within the spawn area's width and not above its top.
    float bound = 0;
    // The uncut step was already found to be off the board, so the second area check is needed
    // only when a limit has changed it.
    const glm::vec3 asked = d;
    // Each axis is dropped on its own, so the block slides along a limit: (2, 1) with x refused
    // becomes (0, 1).
    if (!stage.ScreenXLimitCheck(p.x + d.x, bound)) d.x = 0;
    if (!stage.ScreenYMaxCheck(p.y + d.y)) d.y = 0;
    // A move cut short by the limits may end over the board after all (a finger
    // beside the board, level with it): there only free places may be taken, or
    // two blocks would be written on the same cells.
    if (d != asked && stage.BoxAreaCheck(m_HitCheckData, d, 0) &&
        stage.BoxCheck(m_HitCheckData, d, 0, m_EntryIndex) != StageControl::tAREA_ERRCODE::ERRCODE_NONE) {
        stage.BoxUpdate(m_HitCheckData, still, 0, m_EntryIndex);
        return;
    }
    stage.BoxUpdate(m_HitCheckData, d, 0, m_EntryIndex);
    MoveRoot(d);
    // The move has already happened; below the lower limit only the stored touch positions stop
    // following.
    if (stage.ScreenYMinCheck(p.y + d.y)) {
        m_TouchPosition = {NewPos.x, NewPos.y, 0};
        m_TouchStockPosition = m_TouchPosition;
    }
}

void blockbase::TouchMoveEnd() {
    if (m_StageControl) {
        StageControl& stage = *m_StageControl;
        const glm::vec3 still{0, 0, 0};
        stage.BoxUpdate(m_HitCheckData, still, 0, -1);
        if (stage.BoxAreaCheck(m_HitCheckData, still, 0)) {
            alignXYpos();
            m_Mode = eBlockJobMode::eMODE_FREEDOWN;
        } else {
            transform().SetPosition({TrayRoot(transform().position()), float(m_SortNumber * 10)});
            ScaleDown();
            m_Mode = eBlockJobMode::eMODE_STOP;
            stage.LineCheck(true);
        }
        stage.BoxUpdate(m_HitCheckData, still, 0, m_EntryIndex);
        m_TouchStartFlag = false;
        stage.m_MoveCounterAdd = stage.m_DefMoveCounterAdd;
    } else {
        m_TouchStartFlag = false;
    }
    FrameTouchOff();
    SetShown(m_warning, false);
    SetShown(m_danger, false);
    SetShown(m_RotateTutorial, false);
}

glm::vec2 blockbase::TrayRoot(glm::vec3 p) const {
    StageControl& stage = *m_StageControl;
    // Outside the spawn area's range each check puts the nearer bound in x or y.
    float x = p.x, y = p.y;
    stage.ScreenXLimitCheck(p.x, x);
    stage.ScreenYLimitCheck(p.y, y);
    const glm::vec2 aligned{alignPosX(x), alignPosY(y)};
    // With the finger-sized tray never onto another waiting block, where one of the
    // two would be lost from sight.
    return stage.m_NowStageData.m_FingerTray ? stage.TrayPlace(*this, aligned) : aligned;
}

// Ignores z: (0, 0) fails, while (0, -1) and (1, 1) pass.
bool blockbase::movesizecheck(glm::vec3 nextVector) const {
    return LengthXY(nextVector) + kLengthSlack >= 1;
}

// --- quarter turn -------------------------------------------------------------

void blockbase::TouchRotate() {
    if (m_StageControl && m_Center) {
        StageControl& stage = *m_StageControl;
        const glm::vec3 still{0, 0, 0};
        // Tested before anything is written, so a refused turn leaves cells, angle and pick node
        // as they were.
        if (stage.BoxCheck(m_HitCheckData, still, 90, m_EntryIndex) ==
            StageControl::tAREA_ERRCODE::ERRCODE_NONE) {
            stage.BoxUpdate(m_HitCheckData, still, 0, -1);
            stage.BoxUpdate(m_HitCheckData, still, 90, m_EntryIndex);
            // Kept within [0, 360) so that four turns give back the starting angle exactly.
            float& angle = m_Center->transform().localAngle;
            angle = std::fmod(angle + 90.0f, 360.0f);
            SyncPickNode();
            engine::Sound::Play(engine::Sound::Effect::Turn);
        }
    }
    // Reached after a refused turn too, so one attempt is enough to end the hint in
    // TouchMoveStart.
    SetRotateTutorialFlag();
    SetShown(m_RotateTutorial, false);
}

// Copies local values, which match only while both nodes have the same parent.
void blockbase::SyncPickNode() {
    if (!m_PickNode || !m_Center) return;
    m_PickNode->transform().localPosition = m_Center->transform().localPosition;
    m_PickNode->transform().localAngle = m_Center->transform().localAngle;
}

bool blockbase::RotateTutorialShown() const {
    if (!m_gmr) return false;
    return ParamBool(m_gmr->GlobalParamTable(GameManager::ROTATE_TUTORIAL_FLAG)).value_or(false);
}

void blockbase::SetRotateTutorialFlag() {
    if (m_gmr) m_gmr->GlobalParamTable(GameManager::ROTATE_TUTORIAL_FLAG, true);
}

// --- outlines -------------------------------------------------------------------

void blockbase::FrameTouchOn() {
    SetShown(m_BaseFrame, false);
    SetShown(m_SelectFrame, true);
}

void blockbase::FrameTouchOff() {
    SetShown(m_BaseFrame, true);
    SetShown(m_SelectFrame, false);
}

void blockbase::FrameAllOff() {
    SetShown(m_BaseFrame, false);
    SetShown(m_SelectFrame, false);
}

// --- scale animation --------------------------------------------------------------

bool blockbase::scaleUpRunning() const {
    return bool(m_ScaleUp) && world().IsRunning(m_ScaleUp);
}
bool blockbase::scaleDownRunning() const {
    return bool(m_ScaleDown) && world().IsRunning(m_ScaleDown);
}

// Both directions work on m_ScaleCount and m_Scale, so two jobs at once would pull against each
// other. The count is kept, and a reversed animation goes on from the present size.
void blockbase::StopScaleAnimations() {
    if (m_ScaleUp) StopCoroutine(m_ScaleUp);
    if (m_ScaleDown) StopCoroutine(m_ScaleDown);
    m_ScaleUp = {};
    m_ScaleDown = {};
}

void blockbase::ScaleUp() {
    StopScaleAnimations();
    m_ScaleUp = StartCoroutine(ScaleUpJob());
}

void blockbase::ScaleDown() {
    StopScaleAnimations();
    m_ScaleDown = StartCoroutine(ScaleDownJob());
}

engine::Routine blockbase::ScaleUpJob() {
    co_await ScaleUpDownJob(m_AddSubScaleCount);
    m_ScaleUp = {};
}

engine::Routine blockbase::ScaleDownJob() {
    co_await ScaleUpDownJob(-m_AddSubScaleCount);
    m_ScaleDown = {};
}

// Writes the scale first and steps the count afterwards. With steps of 0.25 from 0, x runs 0.7,
// 0.775, 0.85, 0.925, 1 over five passes. An addsub of 0 would never meet either end test.
engine::Routine blockbase::ScaleUpDownJob(float addsub) {
    for (;;) {
        // Waiting here leaves count and scale alone, so the animation resumes at the same step.
        while (StageTimeStands())
            co_await engine::EndOfFrame{};
        const float t = std::clamp(m_ScaleCount, 0.0f, 1.0f);
        m_Scale = m_StartVec + (m_EndVec - m_StartVec) * t;
        m_ScaleCount += addsub;
        bool last = false;
        // Strictly greater: a count of exactly 1 gets one more pass, which writes m_EndVec.
        if (m_ScaleCount > 1 && addsub > 0) {
            m_ScaleCount = 1;
            last = true;
        } else if (m_ScaleCount < 0 && addsub < 0) {
            m_ScaleCount = 0;
            last = true;
        }
        co_await engine::EndOfFrame{};
        if (last) co_return;
    }
}
