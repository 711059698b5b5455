// Stage controller: which block a finger picks, drags, drops and turns, and
// the draw order of the blocks.
#include "game/stage/StageControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "game/stage/StageClock.h"
#include "game/stage/StagePause.h"
#include "game/stage/blockbase.h"

#include <algorithm>

glm::vec2 StageControl::ScreenToWorld(glm::vec2 screen) const {
    // Without a camera the screen point is passed on unchanged as the world point.
    if (!m_MainCamera) return screen;
    const glm::vec3 w = m_MainCamera->ScreenToWorldPoint({screen.x, screen.y, 0});
    return {w.x, w.y};
}

// With no block held, a single finger may pick one; with a block held, new fingers only turn it.
// m_TouchID is -1 while nothing is held.
void StageControl::OnPointersPressed(const engine::PointerEventArgs& e) {
    if (m_LineLock || m_AllEndFlag || m_TimeUpFlag || StageTimeStands()) return;
    if (m_TouchID != -1) {
        // Every further finger asks the held block for a quarter turn.
        for (const engine::Pointer& p : e.pointers)
            if (p.id != m_TouchID && getscr) getscr->TouchRotate();
        return;
    }
    // Two fingers landing in the same event pick nothing, as neither can be preferred.
    if (e.pointers.size() != 1) return;
    const engine::Pointer& pointer = e.pointers.front();
    if (m_StagePause && m_StagePause->TakesTouch(pointer.position)) return;
    const glm::vec2 p = ScreenToWorld(pointer.position);

    // While a block falls, only that block may be picked.
    engine::GameObjectRef falling;
    for (const tObjectRecord& rec : m_BornObjects)
        if (blockbase* b = rec.m_Scr.get(); b && b->m_Mode == eBlockJobMode::eMODE_FREEDOWN && !b->m_Stoping)
            falling = rec.m_Node;

    const std::vector<engine::Collider2D*> hits = engine::Physics2D::OverlapPointAll(p);
    if (hits.empty()) return;
    engine::GameObjectRef candidate;
    engine::Ref<blockbase> candidateBlock;
    // Where blocks overlap, the one with the highest m_SortNumber wins, which is the one drawn on
    // top: of 2 and 5, the block with 5 is taken. The tagged collider sits on a child node, so the
    // block is looked up on its parent.
    for (engine::Collider2D* c : hits) {
        if (!c->gameObject().CompareTag("Block")) continue;
        engine::GameObjectRef parent = c->gameObject().transform().parent();
        blockbase* b = parent ? parent->GetComponent<blockbase>() : nullptr;
        if (!b) continue; // a pick collider outside a block cannot be ranked
        if (!candidateBlock || b->m_SortNumber > candidateBlock->m_SortNumber) {
            candidate = parent;
            candidateBlock = engine::Ref<blockbase>(b);
        }
    }
    // The falling block is compared with the topmost hit only, so a resting block drawn over it
    // blocks the pick.
    if (!candidate || (falling && !(falling == candidate))) return;
    GetBlockObj = candidate;
    m_TouchID = pointer.id;
    getscr = candidateBlock;
    getscr->TouchMoveStart(p);
    // Raises the picked block above the others, which also decides later picks.
    if (getscr) ChangeSort(getscr->m_EntryIndex);
}

void StageControl::OnPointersUpdated(const engine::PointerEventArgs& e) {
    // A held block stays where the pause found it; its finger may still lift.
    if (StageTimeStands()) return;
    for (const engine::Pointer& p : e.pointers)
        if (p.id == m_TouchID && getscr) getscr->TouchMoveUpdate(ScreenToWorld(p.position));
}

// There is no check for stopped time here, so a finger lifted during a pause still lets go of its
// block. Otherwise m_TouchID would stay set and no later touch could pick.
void StageControl::OnPointersReleased(const engine::PointerEventArgs& e) {
    if (m_TouchID == -1 || e.pointers.empty()) return;
    for (const engine::Pointer& p : e.pointers) {
        if (p.id != m_TouchID) continue;
        // The block is told before the reference to it is cleared.
        if (getscr) getscr->TouchMoveEnd();
        m_TouchID = -1;
        GetBlockObj = {};
        getscr = {};
    }
    if (m_TouchID != -1) engine::Log::Error("タッチをリムーブできなかった");
}

// Moves the entry to the end of the table and renumbers the blocks by place. Raising 0 in the
// table 0, 1, 2 gives 1, 2, 0, so block 0 gets sort number 2. An entry not yet in the table is
// simply added.
void StageControl::ChangeSort(std::int32_t objindex) {
    auto it = std::find(m_SortIndexTable.begin(), m_SortIndexTable.end(), objindex);
    if (it != m_SortIndexTable.end()) m_SortIndexTable.erase(it);
    m_SortIndexTable.push_back(objindex);
    for (std::size_t i = 0; i < m_SortIndexTable.size(); ++i) {
        const std::int32_t entry = m_SortIndexTable[i];
        // An index outside the born objects is skipped but keeps its place, so the numbers may
        // have gaps.
        if (entry < 0 || std::size_t(entry) >= m_BornObjects.size()) continue;
        if (blockbase* b = m_BornObjects[std::size_t(entry)].m_Scr.get()) b->m_SortNumber = std::int32_t(i);
    }
}
