// Params and stage sections of the state dump; they know the game's types.
#include "app/StateDump.h"

#include "game/flow/GameManager.h"
#include "game/stage/StageControl.h"
#include "game/stage/blockbase.h"

#include <variant>

namespace app {

using json = nlohmann::ordered_json;

// Without a GameManager the result is an empty object, not null as in DumpStage. Instance() is
// called only after isInstance() has said there is one.
json DumpParams() {
    json out = json::object();
    if (!VaroLib::Pattern::SingletonBehaviour<GameManager>::isInstance()) return out;
    GameManager* gm = VaroLib::Pattern::SingletonBehaviour<GameManager>::Instance();
    if (!gm) return out;
    for (auto& entry : gm->m_GlobalParam) {
        const std::string& key = entry.first;
        const GlobalParamValue& value = entry.second;
        // T is the plain type held in the variant, with reference and const removed so that
        // is_same_v can match. A shared list is written out as its contents, and a null pointer to
        // one as []; other values are assigned as they are.
        std::visit(
            [&](auto&& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::shared_ptr<GlobalParamList>>)
                    out[key] = v ? json(*v) : json::array();
                else
                    out[key] = v;
            },
            value);
    }
    return out;
}

json DumpStage(engine::World& world) {
    StageControl* stage = world.FindObjectOfType<StageControl>();
    if (!stage) return nullptr;
    // Starts as null and becomes an object at the first s["..."] assignment.
    json s;
    json board = json::array();
    for (auto& row : stage->m_BoxHit)
        board.push_back(row.xdata);
    s["board"] = std::move(board);
    json blocks = json::array();
    for (auto& rec : stage->m_BornObjects) {
        blockbase* b = rec.m_Scr.get();
        // Records whose block is gone are skipped, so a place in "blocks" need not match the index
        // in m_BornObjects.
        if (!b) continue;
        const glm::vec3 p = b->transform().position();
        json cells = json::array();
        // Cells that no longer exist are left out as well, so the list may be shorter than
        // m_Positions.
        for (auto& cell : b->m_HitCheckData.m_Positions)
            if (engine::GameObject* c = cell.get()) {
                const glm::vec3 cp = c->transform().position();
                cells.push_back({cp.x, cp.y});
            }
        // Written as two corners, not as a corner and a size: a rect from (1, 2) to (4, 3) becomes
        // [1, 2, 4, 3].
        json drawnCells = json::array();
        for (const engine::Rect& r : b->DrawnCells())
            drawnCells.push_back({r.xMin(), r.yMin(), r.xMax(), r.yMax()});
        // An "angle" of 0 can mean an unturned centre or a block with no m_Center.
        blocks.push_back({{"entry", b->m_EntryIndex},
                          {"mode", ToString(b->m_Mode)},
                          {"stoping", b->m_Stoping},
                          {"pos", {p.x, p.y, p.z}},
                          {"angle", b->m_Center ? b->m_Center->transform().localAngle : 0.0f},
                          {"sort", b->m_SortNumber},
                          {"weight", b->m_Weight},
                          {"upper", b->m_UpperWeightResult},
                          {"cells", std::move(cells)},
                          {"drawnCells", std::move(drawnCells)}});
    }
    s["blocks"] = std::move(blocks);
    s["lineLock"] = stage->m_LineLock;
    s["timeUp"] = stage->m_TimeUpFlag;
    s["allEnd"] = stage->m_AllEndFlag;
    s["touchID"] = stage->m_TouchID;
    return s;
}

} // namespace app
