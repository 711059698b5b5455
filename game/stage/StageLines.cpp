// Stage controller: completed lines, free areas, the line effect and the
// flying point labels.
#include "game/stage/StageControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/sound/Sound.h"
#include "engine/sound/Vibration.h"
#include "game/flow/GameManager.h"
#include "game/stage/LineControl.h"
#include "game/stage/MovingPoint.h"

#include <algorithm>
#include <memory>

namespace {

bool Contains(const std::vector<std::int32_t>& list, std::int32_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

} // namespace

// A cell is free when it has no owner and no area has claimed it yet, both told by -1. Positions
// outside the board answer false, so the scans in MarkFreeAreas stop at the edge as at a taken
// cell.
bool StageControl::IsFreeCell(std::int32_t row, std::int32_t column) const {
    if (row < 0 || column < 0 || std::size_t(row) >= m_BoxHit.size()) return false;
    const hitrecord& r = m_BoxHit[std::size_t(row)];
    if (std::size_t(column) >= r.xdata.size() || std::size_t(column) >= r.m_FreeAreaIndex.size())
        return false;
    return r.xdata[std::size_t(column)] == -1 && r.m_FreeAreaIndex[std::size_t(column)] == -1;
}

// Sorts the rows into full, partly filled and empty by their count of taken cells, then rebuilds
// the free areas. effectflag decides only about the effect; lists, snapshots and markers are
// brought up to date either way.
void StageControl::LineCheck(bool effectflag) {
    m_NewLineNumber.clear();
    m_FreeAreaLineNumber.clear();
    // The records hold the markers' handles, so the markers go first; clearing the list before
    // that would leave them in the scene with nothing here to remove them.
    for (auto& area : m_FreeAreaBox) {
        if (area.mFreeAreaObject) engine::Destroy(area.mFreeAreaObject);
        area.mFreeAreaObject = {};
    }
    m_FreeAreaBox.clear();

    const std::int32_t rows =
        std::min({tY_SIZE, std::int32_t(m_BoxHit.size()), std::int32_t(m_StockBoxHit.size())});
    for (std::int32_t y = 0; y < rows; ++y) {
        hitrecord& row = m_BoxHit[std::size_t(y)];
        std::fill(row.m_FreeAreaIndex.begin(), row.m_FreeAreaIndex.end(), -1);
        const std::int32_t occupied = std::int32_t(
            std::count_if(row.xdata.begin(), row.xdata.end(), [](std::int32_t v) { return v != -1; }));
        std::vector<std::int32_t>& stock = m_StockBoxHit[std::size_t(y)].xdata;
        if (occupied == tX_SIZE) {
            // A full row is rewarded on its first completion and again only if its owners changed:
            // cells stored as 3, 3, 5 that now read 3, 3, 7 make it new.
            bool isNew = true;
            if (Contains(m_StockLineNumber, y)) {
                isNew = row.xdata != stock; // same owners in the same cells: rewarded before
            } else {
                m_StockLineNumber.push_back(y);
            }
            if (isNew) {
                m_NewLineNumber.push_back(y);
                stock = row.xdata;
            }
        } else if (occupied > 0) {
            // A partly filled row keeps its entry and snapshot, so closing the gap again with the
            // same owners pays nothing. Only a wholly empty row is forgotten.
            m_FreeAreaLineNumber.push_back(y);
        } else if (Contains(m_StockLineNumber, y)) {
            std::erase(m_StockLineNumber, y);
            std::fill(stock.begin(), stock.end(), -1);
        }
    }

    MarkFreeAreas();
    ShowFreeAreaMarkers();

    if (effectflag && !m_NewLineNumber.empty()) {
        // The lock keeps updateTime from counting stage time until LineEffect reaches its end and
        // lifts it. An effect still running is stopped first, so one routine at a time owns the
        // lock.
        m_LineLock = true;
        if (m_LineEffect) StopCoroutine(m_LineEffect);
        m_LineEffect = {};
        engine::RoutineHandle started = StartCoroutine(LineEffect());
        m_LineEffect = started;
    }
}

// Covers the free cells of the partly filled rows with rectangles, highest row first, since
// LineCheck lists rows in rising order and the loop walks them backwards. Empty rows start no
// rectangle, but one growing down may reach into them.
void StageControl::MarkFreeAreas() {
    auto anyFree = [this] {
        for (std::int32_t y : m_FreeAreaLineNumber)
            for (std::int32_t x = 0; x < tX_SIZE; ++x)
                if (IsFreeCell(y, x)) return true;
        return false;
    };
    auto mark = [this](std::int32_t y, std::int32_t x) -> std::int32_t& {
        return m_BoxHit[std::size_t(y)].m_FreeAreaIndex[std::size_t(x)];
    };
    while (anyFree()) {
        for (auto it = m_FreeAreaLineNumber.rbegin(); it != m_FreeAreaLineNumber.rend(); ++it) {
            const std::int32_t y = *it;
            std::int32_t k = 0;
            while (k < tX_SIZE) {
                while (k < tX_SIZE && !IsFreeCell(y, k))
                    ++k;
                if (k >= tX_SIZE) break;
                // Claiming the first cell makes each pass take at least one free cell, so the
                // outer loop comes to an end.
                mark(y, k) = 0;
                std::int32_t width = 1;
                for (std::int32_t c = k + 1; c < tX_SIZE && IsFreeCell(y, c); ++c)
                    ++width;
                tFreeAreaRecord area;
                area.rect = engine::Rect{float(k), float(y), float(width), 1};
                // Grow down while the left column stays free; the width shrinks
                // to the number of free cells found below.
                for (std::int32_t l = y - 1; l >= 0; --l) {
                    if (!IsFreeCell(l, k)) break;
                    area.rect.y -= 1;
                    area.rect.height += 1;
                    // With k = 2 and a run of 4, a row below that is free only in columns 2 and 3
                    // cuts the width to 2, and the rectangle then spans those two columns in its
                    // upper rows as well.
                    std::int32_t count = 0;
                    for (std::int32_t c = k; c < k + width; ++c)
                        count += IsFreeCell(l, c) ? 1 : 0;
                    if (count < width) width = count;
                    area.rect.width = float(width);
                }
                m_FreeAreaBox.push_back(area);
                const std::int32_t bottom = std::int32_t(area.rect.y);
                const std::int32_t top = bottom + std::int32_t(area.rect.height) - 1;
                // The mark joins the bottom row and the left column: bottom 2 and column 3 give
                // 20000 | 3 = 20003. As 10000 is a multiple of 16, the or acts as a sum for
                // columns below 16.
                for (std::int32_t r = bottom; r <= top; ++r)
                    for (std::int32_t c = k; c < k + width; ++c)
                        if (mark(r, c) == -1) mark(r, c) = (bottom * 10000) | k;
                k += width;
            }
        }
    }
}

void StageControl::ShowFreeAreaMarkers() {
    if (!m_FreeAreaObject) return;
    for (auto& area : m_FreeAreaBox) {
        engine::GameObjectRef marker = engine::Instantiate(m_FreeAreaObject);
        if (!marker) continue;
        marker->SetActive(true);
        area.mFreeAreaObject = marker;
        const engine::Rect& r = area.rect;
        // The rectangle is kept by its lower left corner, the marker by its middle: x 2, y 1,
        // width 3 and height 2 give the point (3.5, 2).
        marker->transform().localPosition = {r.x + r.width / 2, r.y + r.height / 2, 0};
        marker->transform().localScale = {r.width, r.height, 1};
    }
}

engine::Routine StageControl::LineEffect() {
    // The rows are copied out before the first wait, because a later LineCheck clears
    // m_NewLineNumber.
    std::vector<std::int32_t> pairs;
    for (std::int32_t r : m_NewLineNumber) {
        // Rows go two by two from the even one: 4 and 5 both give 4, so completing both plays one
        // effect and pays 10 points once.
        const std::int32_t p = r / 2 * 2;
        if (!Contains(pairs, p)) pairs.push_back(p);
    }
    for (std::int32_t p : pairs) {
        // Asked anew for each pair, as a pause may begin while an earlier effect is being waited
        // for.
        if (SystemPause()) {
            // No effect while paused: pay at once, except after time-up.
            if (!m_TimeUpFlag)
                SetParamInt(GameManager::STAGE_BOUNUS_POINT, ParamInt(GameManager::STAGE_BOUNUS_POINT) + 10);
            continue;
        }
        // Shared by the end call and the wait, because the effect may still hold the callback
        // after this turn of the loop.
        auto pair = std::make_shared<tLinePair>();
        pair->iY = p;
        pair->block = true;
        engine::GameObjectRef effect = m_LineAnim ? engine::Instantiate(m_LineAnim) : engine::GameObjectRef{};
        engine::Sound::Play(engine::Sound::Effect::Line);
        engine::Vibration::Buzz(engine::Vibration::Moment::Line);
        LineControl* control = nullptr;
        if (effect) {
            glm::vec3 pos = effect->transform().position();
            pos.y = float(p);
            effect->transform().SetPosition(pos);
            control = effect->GetComponentInChildren<LineControl>();
        }
        if (!control) {
            // Without an end call the wait would never end and the lock would hold
            // for the rest of the stage: pay the pair at once instead.
            engine::Log::Error("StageControl: the line effect has no LineControl");
            if (effect) engine::Destroy(effect);
            SetParamInt(GameManager::STAGE_BOUNUS_POINT, ParamInt(GameManager::STAGE_BOUNUS_POINT) + 10);
            continue;
        }
        engine::Ref<StageControl> self(this);
        control->m_EndCallback = [self, pair] {
            if (auto* s = self.get()) s->CreateMoviePoint({9.0f, float(pair->iY), 0.0f}, 10);
            pair->block = false;
        };
        // Also go on when the effect was removed without its end call.
        auto ended = [pair, effect] { return !pair->block || !effect; };
        engine::WaitUntil untilEnded{ended};
        co_await untilEnded;
    }
    m_LineLock = false;
    m_LineEffect = {};
}

void StageControl::CreateMoviePoint(glm::vec3 pos, std::int32_t point) {
    if (!m_MainCamera || !m_MoviingPointObject) {
        engine::Log::Error("StageControl: no camera or label template for a point label");
        return;
    }
    const glm::vec3 s = m_MainCamera->WorldToScreenPoint(pos);
    engine::GameObjectRef label = engine::Instantiate(m_MoviingPointObject, m_MovingPointRoot);
    if (!label) return;
    label->transform().SetPosition(s);
    auto* mover = label->GetComponentInChildren<MovingPoint>();
    if (!mover) {
        engine::Log::Error("StageControl: the point label carries no MovingPoint");
        return;
    }
    mover->StartPos = s;
    // Without a target the label ends where it starts.
    mover->EndPos = m_PointPos ? m_PointPos->transform().position() : s;
    // The flight turns about the label layer's origin, which the scene places.
    if (m_MovingPointRoot) mover->m_PathOrigin = m_MovingPointRoot->transform().position();
    // Comes last, when both ends of the path are in place.
    mover->SetUpPoint(point);
}
