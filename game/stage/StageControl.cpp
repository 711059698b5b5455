// Stage controller: creation, set-up routine, per-frame step and spawning.
#include "game/stage/StageControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/UI.h"
#include "game/flow/GameManager.h"
#include "game/flow/ManagerHandshake.h"
#include "game/stage/StageClock.h"
#include "game/stage/blockbase.h"

#include <algorithm>
#include <fmt/format.h>

StageControl::StageControl() {
    Expose("TouchStartPanel", [this] { TouchStartPanel(); });
    Expose("OnClickRetry", [this] { OnClickRetry(); });
    Expose("OnClickNextStage", [this] { OnClickNextStage(); });
}

// m_Init stays false until StageSetUp has finished, which keeps Update from touching a board or
// clock that is not there yet. The manager template is used just when no manager exists.
void StageControl::Awake() {
    m_Init = false;
    if (!GameManager::isInstance() && m_GameManagerTemplate) engine::Instantiate(m_GameManagerTemplate);
    if (m_AllInBugMesg) m_AllInBugMesg->SetActive(false);
    for (auto& mesg : m_lineMesg)
        if (mesg) mesg->SetActive(false);
    if (m_TimeUpMesg) m_TimeUpMesg->SetActive(false);
    m_AllEndFlag = false;
}

void StageControl::OnEnable() {
    auto& touch = world().System<engine::TouchManager>();
    engine::Ref<StageControl> self(this);
    // The handlers hold a checked reference, never the component's address.
    m_PressedSub = touch.pointersPressed.Add([self](const engine::PointerEventArgs& e) {
        if (auto* s = self.get()) s->OnPointersPressed(e);
    });
    m_ReleasedSub = touch.pointersReleased.Add([self](const engine::PointerEventArgs& e) {
        if (auto* s = self.get()) s->OnPointersReleased(e);
    });
    m_UpdatedSub = touch.pointersUpdated.Add([self](const engine::PointerEventArgs& e) {
        if (auto* s = self.get()) s->OnPointersUpdated(e);
    });
}

// The ids go back to zero, which stands for no subscription, so a second disable removes nothing
// and a later enable starts afresh.
void StageControl::OnDisable() {
    auto& touch = world().System<engine::TouchManager>();
    if (m_PressedSub) touch.pointersPressed.Remove(m_PressedSub);
    if (m_ReleasedSub) touch.pointersReleased.Remove(m_ReleasedSub);
    if (m_UpdatedSub) touch.pointersUpdated.Remove(m_UpdatedSub);
    m_PressedSub = m_ReleasedSub = m_UpdatedSub = 0;
}

void StageControl::Start() {
    StartCoroutine(StageSetUp());
}

void StageControl::BuildBoard() {
    m_BoxHit.clear();
    m_StockBoxHit.clear();
    // The width is raised to at least 0 before the cast, since a negative size would turn into a
    // huge unsigned one.
    for (std::int32_t y = 0; y < tY_SIZE; ++y) {
        m_BoxHit.push_back(hitrecord{std::vector<std::int32_t>(std::size_t(std::max(tX_SIZE, 0)), -1),
                                     std::vector<std::int32_t>(std::size_t(std::max(tX_SIZE, 0)), 0)});
        m_StockBoxHit.push_back(
            hitrecord{std::vector<std::int32_t>(std::size_t(std::max(tX_SIZE, 0)), -1), {}});
    }
}

engine::Routine StageControl::StageSetUp() {
    co_await WaitForGameManager(m_gmr);
    // Has to follow the wait: SetSystemPause does nothing while m_gmr is null.
    SetSystemPause(true);
    LogNowScene(m_gmr->m_SceneName);

    const std::int32_t s = ParamInt(GameManager::STAGE_NUMBER);
    const bool indexed = s >= 0 && std::size_t(s) < m_StageData.size();
    if (indexed) m_NowStageData = m_StageData[std::size_t(s)];
    // Debug data replaces the indexed stage, and lets the set-up go on even when the stage number
    // is out of range.
    if (m_DebugStageDataEnable) m_NowStageData = m_DebugStageData;
    if (!indexed && !m_DebugStageDataEnable) {
        // Nothing to play: stay paused rather than play a stage that is not there.
        engine::Log::Error(fmt::format("StageControl: no stage data for stage number {} ({} stages)", s,
                                       m_StageData.size()));
        // Leaves m_Init false and the system pause on, so Update returns at once from then on.
        co_return;
    }

    m_BornTable.clear();
    m_BornIndex = 0;
    for (auto& t : m_NowStageData.m_Block)
        m_BornTable.push_back(t);
    if (!m_gmr->GlobalParamTable(GameManager::ROTATE_TUTORIAL_FLAG))
        m_gmr->GlobalParamTable(GameManager::ROTATE_TUTORIAL_FLAG, false);
    SetParamInt(GameManager::STAGE_BOUNUS_POINT, 0);
    m_NextBlock = true;
    BuildBoard();
    m_MoveCounterAdd = m_DefMoveCounterAdd;
    // Every block of the stage is spawned in this one frame. A template that
    // yields no block still uses up its turn, so the loop always ends.
    while (m_BornObjects.size() < m_BornTable.size() && std::size_t(m_BornIndex) < m_BornTable.size()) {
        // BornPanel clears this flag on each call, so it must be set again for the next template.
        m_NextBlock = true;
        BornPanel();
    }
    m_ActiveStartMessage = true;
    engine::RoutineHandle message = StartCoroutine(StartMessage());
    // The pause is lifted and the clock started after the start message has ended, so the message
    // costs the player no time.
    co_await message;
    SetSystemPause(false);
    m_Init = true;
    TimerStart();
    co_await engine::NextFrame{};
}

void StageControl::Update() {
    if (!m_Init) return;
    if (!m_TimeUpFlag && !StageTimeStands()) {
        checkAllEndBlock();
        // Both flags are read after checkAllEndBlock, so if that call ends the stage, the clock is
        // not stepped in the same frame.
        if (!m_TimeUpFlag && !m_AllEndFlag) updateTime();
    }
    // The dollar sign is plain text in this format: 120 points show as $120.
    if (m_Point) m_Point->text = fmt::format("${0}", ParamInt(GameManager::STAGE_BOUNUS_POINT));
}

void StageControl::BornPanel() {
    if (!m_NextBlock) return;
    m_NextBlock = false;
    if (std::size_t(m_BornIndex) >= m_BornTable.size()) return;
    const engine::Template& tmpl = m_BornTable[std::size_t(m_BornIndex)];
    // Advanced before the checks that can fail, so a bad template is passed over instead of being
    // tried again.
    ++m_BornIndex;
    if (!tmpl) {
        engine::Log::Error(
            fmt::format("StageControl: block template {} of the stage is empty", m_BornIndex - 1));
        return;
    }
    engine::GameObjectRef copy = engine::Instantiate(tmpl);

    // Drawn before the copy is checked, so a copy without a blockbase still uses up its random
    // draws.
    glm::vec2 at = DrawBornPoint();

    blockbase* b = copy ? copy->GetComponent<blockbase>() : nullptr;
    if (!b) {
        engine::Log::Error(
            fmt::format("StageControl: block template \"{}\" carries no blockbase", tmpl.name));
        if (copy) engine::Destroy(copy);
        return;
    }
    if (m_NowStageData.m_FingerTray) at = SpreadBornPoint(*b, at);
    copy->transform().SetPosition({at, 0}); // a copy made without a parent is at the scene root
    b->m_StageControl = engine::Ref<StageControl>(this);
    b->m_TargetIndex = 0;
    b->m_MoveCounter = 0;
    // The entry index is the block's place in m_BornObjects, so it must be read before the push
    // below. It counts spawned blocks, not templates: if template 1 of 0, 1, 2 fails, template 2
    // gets entry 1. The sort number is likewise the block's slot in m_SortIndexTable, whose value
    // leads back to the entry.
    b->m_EntryIndex = std::int32_t(m_BornObjects.size());
    b->m_SortNumber = std::int32_t(m_SortIndexTable.size());
    b->alignXYpos();
    m_BornObjects.push_back(tObjectRecord{copy, engine::Ref<blockbase>(b), 0});
    m_SortIndexTable.push_back(b->m_EntryIndex);
}

glm::vec2 StageControl::DrawBornPoint() const {
    float x = 0;
    // The last of the 20 draws is the x that counts; the earlier ones just move the random
    // sequence on.
    for (int i = 0; i < 20; ++i)
        x = engine::Random::Range(m_BornArea.xMin(), m_BornArea.xMax());
    const float y = engine::Random::Range(m_BornArea.yMin(), m_BornArea.yMax());
    return {x, y};
}

namespace {
// Sums the overlap of each pair, so a spot covered by two rectangles of b counts twice. Unit
// squares at (0, 0) and (0.5, 0.5) give 0.25. Tiny sums become exactly 0, which TrayPlace needs
// for its early return and for comparing candidates by equality.
float OverlapArea(const std::vector<engine::Rect>& a, const std::vector<engine::Rect>& b) {
    float area = 0;
    for (const engine::Rect& p : a)
        for (const engine::Rect& q : b) {
            const float w = std::min(p.xMax(), q.xMax()) - std::max(p.xMin(), q.xMin());
            const float h = std::min(p.yMax(), q.yMax()) - std::max(p.yMin(), q.yMin());
            if (w > 0 && h > 0) area += w * h;
        }
    return area < 1e-4f ? 0 : area; // cells that only touch hide nothing
}
} // namespace

std::vector<engine::Rect> StageControl::TrayCells(const blockbase* except, bool waitingOnly) const {
    std::vector<engine::Rect> cells;
    for (const tObjectRecord& rec : m_BornObjects) {
        const blockbase* other = rec.m_Scr.get();
        if (!other || other == except) continue;
        // A held or falling block is not waiting in the tray, so its cells must not push another
        // block away.
        if (waitingOnly && other->m_Mode != eBlockJobMode::eMODE_STOP) continue;
        const auto waiting = other->WaitingCellsAt(glm::vec2(other->transform().position()));
        cells.insert(cells.end(), waiting.begin(), waiting.end());
    }
    return cells;
}

glm::vec2 StageControl::SpreadBornPoint(const blockbase& block, glm::vec2 first) const {
    // The new block needs no exclusion here: BornPanel records it after its place is chosen.
    const std::vector<engine::Rect> spawned = TrayCells(nullptr, false);
    // Each candidate snapped as the block will snap; the first of equals wins.
    auto snapped = [](glm::vec2 p) {
        return glm::vec2(blockbase::alignPosX(p.x), blockbase::alignPosY(p.y));
    };
    glm::vec2 best = snapped(first);
    float bestOverlap = OverlapArea(block.WaitingCellsAt(best), spawned);
    // The place passed in counts as the first try, so 8 tries mean 7 further draws. A value of 1
    // or less keeps the first place.
    for (std::int32_t i = 1; i < m_SpreadTries; ++i) {
        const glm::vec2 candidate = snapped(DrawBornPoint());
        const float overlap = OverlapArea(block.WaitingCellsAt(candidate), spawned);
        if (overlap < bestOverlap) {
            best = candidate;
            bestOverlap = overlap;
        }
    }
    return best;
}

// Tries each whole step of the spawn area and keeps the least overlap, then the least squared
// distance from the released place. Once a clear root is found, a later one wins just by being
// nearer: a clear root at offset (2, 0), distance 4, gives way to one at (1, 1), distance 2.
glm::vec2 StageControl::TrayPlace(const blockbase& block, glm::vec2 released) const {
    const std::vector<engine::Rect> waiting = TrayCells(&block, true);
    // The roots a drop can give: each bound aligned as the block aligns.
    const float x0 = blockbase::alignPosX(m_BornArea.xMin()), x1 = blockbase::alignPosX(m_BornArea.xMax());
    const float y0 = blockbase::alignPosY(m_BornArea.yMin()), y1 = blockbase::alignPosY(m_BornArea.yMax());
    glm::vec2 best = released;
    float bestOverlap = OverlapArea(block.WaitingCellsAt(released), waiting);
    // The released place starts with distance 0, so a candidate must overlap less to replace it;
    // an equal overlap is not enough.
    float bestDistance = 0;
    if (bestOverlap <= 0) return released;
    // Scanned row by row from the bottom left: the first of equals wins.
    for (float y = y0; y <= y1; ++y)
        for (float x = x0; x <= x1; ++x) {
            const glm::vec2 candidate{x, y};
            const float overlap = OverlapArea(block.WaitingCellsAt(candidate), waiting);
            const glm::vec2 off = candidate - released;
            const float distance = off.x * off.x + off.y * off.y;
            if (overlap < bestOverlap || (overlap == bestOverlap && distance < bestDistance)) {
                best = candidate;
                bestOverlap = overlap;
                bestDistance = distance;
            }
        }
    return best;
}

// --- the game manager's table and flags ---------------------------------------

std::int32_t StageControl::ParamInt(const std::string& key) const {
    // The leading :: picks the free function that converts a table value; without it the name
    // would find this member instead.
    return m_gmr ? ::ParamInt(m_gmr->GlobalParamTable(key)) : 0;
}

void StageControl::SetParamInt(const std::string& key, std::int32_t value) {
    // Without a manager the value is dropped, and ParamInt then reads 0.
    if (m_gmr) m_gmr->GlobalParamTable(key, value);
}

bool StageControl::SystemPause() const {
    return m_gmr && m_gmr->m_SystemPause;
}

void StageControl::SetSystemPause(bool on) {
    if (m_gmr) m_gmr->m_SystemPause = on;
}

bool StageControl::RequestScene(const std::string& name) {
    // False without a manager, so a caller can tell that no scene change was requested.
    return m_gmr && m_gmr->ChangeRequestNextStage(name);
}
