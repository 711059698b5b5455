// Stage controller: the board grid, placement checks, spawn-area limits and
// the support and weight queries.
#include "game/stage/StageControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PortableMath.h"
#include "game/stage/blockbase.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace {

// Cell indices come from coordinates near the board; keep the truncation defined
// for anything a broken transform could produce.
float Bounded(float v) {
    if (std::isnan(v)) return -1e6f;
    return std::clamp(v, -1e6f, 1e6f);
}

// A cell index: halves round up, then minus one, so a cell node at k + 0.5 is in cell k.
std::int32_t CalcIndex(float indata) {
    const float w = Bounded(indata) + 0.00001f;
    const std::int32_t t = std::int32_t(w); // toward zero
    const float rest = w - float(t);
    return t - 1 + (10.0f * rest >= 5.0f ? 1 : 0);
}

// The cell of row y, column x when the grid has it, else null.
std::int32_t* CellOf(std::vector<StageControl::hitrecord>& rows, std::int32_t y, std::int32_t x) {
    if (y < 0 || x < 0 || std::size_t(y) >= rows.size()) return nullptr;
    auto& xdata = rows[std::size_t(y)].xdata;
    return std::size_t(x) < xdata.size() ? &xdata[std::size_t(x)] : nullptr;
}

// The candidate places of the cells of one placement call: each cell moved by
// `hitVector`, then turned by `rotate` degrees about its parent node. The turn
// is worked out once per call and the parent's world place once per parent
// (a block's cells share theirs), since every block runs these every frame.
class Candidates {
  public:
    Candidates(glm::vec3 hitVector, float rotate) : move_(hitVector) {
        engine::portable::SinCosDegrees(rotate, sn_, cs_); // quarter turns exact, as a node turns
    }

    glm::vec3 Of(const engine::GameObject& cell) {
        const engine::Transform& t = cell.transform();
        const engine::GameObjectRef parent = t.parent();
        if (!(parent == parent_)) {
            parent_ = parent;
            const engine::GameObject* p = parent.get();
            p_ = p ? p->transform().position() : glm::vec3(0, 0, 0);
        }
        const glm::vec3 d = (t.position() - p_) + move_;
        const glm::vec3 r{d.x * cs_ - d.y * sn_, d.x * sn_ + d.y * cs_, d.z};
        return p_ + r;
    }

  private:
    glm::vec3 move_;
    float cs_ = 1, sn_ = 0;
    engine::GameObjectRef parent_; // none: a cell without a parent turns about the origin
    glm::vec3 p_{0, 0, 0};
};

// True when `v` lies within [lo, hi]; otherwise false, with the nearer bound in `out`.
bool WithinLimits(float v, float lo, float hi, float& out) {
    if (v < lo) {
        out = lo;
        return false;
    }
    if (v > hi) {
        out = hi;
        return false;
    }
    return true;
}

} // namespace

std::int32_t StageControl::CalcIndexX(float indata) const {
    return CalcIndex(indata);
}
std::int32_t StageControl::CalcIndexY(float indata) const {
    return CalcIndex(indata);
}

StageControl::tAREA_ERRCODE StageControl::BoxCheck(tHitCheck& inhitdata, glm::vec3 hitVector, float rotate,
                                                   std::int32_t setindex) {
    inhitdata.m_HitNumbers.clear();
    Candidates candidates(hitVector, rotate);
    for (std::size_t i = 0; i < inhitdata.m_Positions.size(); ++i) {
        const engine::GameObject* cell = inhitdata.m_Positions[i].get();
        if (!cell) continue;
        const glm::vec3 pos = candidates.Of(*cell);
        const std::int32_t x = CalcIndexX(pos.x);
        if (x < 0) return tAREA_ERRCODE::ERRCODE_AREAOUTXL;
        if (x >= tX_SIZE) return tAREA_ERRCODE::ERRCODE_AREAOUTXR;
        const std::int32_t y = CalcIndexY(pos.y);
        if (y < 0) return tAREA_ERRCODE::ERRCODE_AREAOUTYD;
        if (y >= tY_SIZE) continue; // above the board: allowed, not tested
        const std::int32_t* owner = CellOf(m_BoxHit, y, x);
        if (!owner) continue;
        const std::int32_t v = *owner;
        if (v != setindex && v != -1) inhitdata.m_HitNumbers.push_back(std::int32_t(i));
    }
    return inhitdata.m_HitNumbers.empty() ? tAREA_ERRCODE::ERRCODE_NONE : tAREA_ERRCODE::ERRCODE_BOX;
}

void StageControl::BoxUpdate(tHitCheck& inhitdata, glm::vec3 hitVector, float rotate, std::int32_t setindex) {
    inhitdata.m_HitNumbers.clear();
    Candidates candidates(hitVector, rotate);
    for (const engine::GameObjectRef& ref : inhitdata.m_Positions) {
        const engine::GameObject* cell = ref.get();
        if (!cell) continue;
        const glm::vec3 pos = candidates.Of(*cell);
        const std::int32_t x = CalcIndexX(pos.x), y = CalcIndexY(pos.y);
        if (x < 0 || x >= tX_SIZE || y < 0 || y >= tY_SIZE) continue;
        if (std::int32_t* owner = CellOf(m_BoxHit, y, x)) *owner = setindex;
    }
}

bool StageControl::BoxAreaCheck(tHitCheck& inhitdata, glm::vec3 hitVector, float rotate) {
    inhitdata.m_HitNumbers.clear();
    return CountOverBoard(inhitdata, hitVector, rotate, true) > 0;
}

bool StageControl::LiesOverBoard(const tHitCheck& inhitdata, glm::vec3 hitVector) const {
    return CountOverBoard(inhitdata, hitVector, 0, false) > 0;
}

int StageControl::CountOverBoard(const tHitCheck& inhitdata, glm::vec3 hitVector, float rotate,
                                 bool logCells) const {
    int counter = 0;
    Candidates candidates(hitVector, rotate);
    for (std::size_t i = 0; i < inhitdata.m_Positions.size(); ++i) {
        const engine::GameObject* cell = inhitdata.m_Positions[i].get();
        if (!cell) continue;
        const glm::vec3 pos = candidates.Of(*cell);
        const std::int32_t x = CalcIndexX(pos.x), y = CalcIndexY(pos.y);
        if (logCells) engine::Log::Info(fmt::format("index:{}  X={}  Y={}", i, x, y));
        if (y < 0 || (x >= 0 && x < tX_SIZE && y < tY_SIZE)) ++counter;
    }
    return counter;
}

bool StageControl::BoxAreaOUTXCheck(tHitCheck& inhitdata, glm::vec3 hitVector, float rotate) {
    inhitdata.m_HitNumbers.clear();
    Candidates candidates(hitVector, rotate);
    for (const engine::GameObjectRef& ref : inhitdata.m_Positions) {
        const engine::GameObject* cell = ref.get();
        if (!cell) continue;
        const std::int32_t x = CalcIndexX(candidates.Of(*cell).x);
        if (x < 0 || x >= tX_SIZE) return true;
    }
    return false;
}

bool StageControl::ScreenXLimitCheck(float indata, float& outdata) const {
    return WithinLimits(indata, m_BornArea.xMin(), m_BornArea.xMax(), outdata);
}

bool StageControl::ScreenYLimitCheck(float iny, float& outdata) const {
    return WithinLimits(iny, m_BornArea.yMin(), m_BornArea.yMax(), outdata);
}

bool StageControl::ScreenYMinCheck(float iny) const {
    return iny >= m_BornArea.yMin();
}
bool StageControl::ScreenYMaxCheck(float iny) const {
    return iny <= m_BornArea.yMax();
}

// --- support and weight -------------------------------------------------------

std::vector<std::int32_t> StageControl::BoxGetUppperBlock(tHitCheck& inhitdata, std::int32_t setindex) {
    return NeighbourOwners(inhitdata, setindex, +1, "Abort UpperCheck X", "Abort UpperCheck Y");
}

std::vector<std::int32_t> StageControl::BoxGetDownerBlock(tHitCheck& inhitdata, std::int32_t setindex) {
    // A cell on row 0 rests on the floor: no message for the row below it.
    return NeighbourOwners(inhitdata, setindex, -1, "Abort DownerCheck X", nullptr);
}

std::vector<std::int32_t> StageControl::NeighbourOwners(const tHitCheck& inhitdata, std::int32_t setindex,
                                                        float dy, const char* offBoardX,
                                                        const char* offBoardY) {
    std::vector<std::int32_t> result;
    for (const engine::GameObjectRef& cell : inhitdata.m_Positions) {
        if (!cell) continue;
        const glm::vec3 pos = cell->transform().position();
        const std::int32_t x = CalcIndexX(pos.x), y = CalcIndexY(pos.y + dy);
        const bool badX = x < 0 || x >= tX_SIZE;
        const bool badY = y < 0 || y >= tY_SIZE;
        if (badX) engine::Log::Error(offBoardX);
        if (badY && offBoardY) engine::Log::Error(offBoardY);
        if (badX || badY) continue;
        const std::int32_t* owner = CellOf(m_BoxHit, y, x);
        if (!owner || *owner == -1 || *owner == setindex) continue;
        if (std::find(result.begin(), result.end(), *owner) == result.end()) result.push_back(*owner);
    }
    return result;
}

std::int32_t StageControl::WeightCheck(char16_t mine, std::int32_t otherindex) const {
    if (otherindex < 0 || std::size_t(otherindex) >= m_BornObjects.size() ||
        !m_BornObjects[std::size_t(otherindex)].m_Scr) {
        engine::Log::Error(fmt::format("StageControl: WeightCheck asked about unknown block {}", otherindex));
        return 0;
    }
    const char16_t other = m_BornObjects[std::size_t(otherindex)].m_Scr->WeightCharacter();
    return std::int32_t(std::uint16_t(other)) - std::int32_t(std::uint16_t(mine));
}
