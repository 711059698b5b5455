#pragma once
// A small board for the block tests: a game manager that has finished its
// start-up, a stage controller whose own set-up never runs (only its board,
// spawn area and label template are used), and blocks spawned the way the
// stage spawns them. The board is 10 x 10 at world 0..10; the spawn area lies
// above it, x 0.5..8.5 and y 11.5..14.5.
#include "content/BlockTemplates.h"
#include "content/StageData.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UI.h"
#include "engine/testing/TestWorld.h"
#include "game/flow/GameManager.h"
#include "game/stage/ChildBlock.h"
#include "game/stage/MovingPoint.h"
#include "game/stage/StageControl.h"
#include "game/stage/blockbase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/vec2.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace blocktest {

inline content::BlockData Shape(std::string id, std::vector<glm::ivec2> cells, std::string weight = "1") {
    content::BlockData d;
    d.id = std::move(id);
    d.cells = std::move(cells);
    d.weight = std::move(weight);
    return d;
}

inline const std::vector<glm::ivec2> kBar3{{0, 0}, {1, 0}, {2, 0}};
inline const std::vector<glm::ivec2> kSquare{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
inline const std::vector<glm::ivec2> kEll{{0, 0}, {1, 0}, {2, 0}, {0, 1}};
inline const std::vector<glm::ivec2> kDot{{0, 0}};

class BlockBoard : public ::testing::Test {
  protected:
    BlockBoard() {
        engine::GameObject& mgr = tw.world.CreateObject("GameManager");
        gm = engine::Ref<GameManager>(&mgr.AddComponent<GameManager>());
        for (int i = 0; i < 10 && !gm->Initialize(); ++i)
            tw.Frame();
        gm->GlobalParamTable(GameManager::ROTATE_TUTORIAL_FLAG, false);

        engine::GameObject& camObj = tw.world.CreateObject("MainCamera");
        camObj.tag = "MainCamera";
        camObj.transform().localPosition = {5, 9, -10};
        auto& cam = camObj.AddComponent<engine::Camera>();
        cam.orthographicSize = 9;

        engine::GameObject& obj = tw.world.CreateObject("StageControl");
        auto& s = obj.AddComponent<StageControl>();
        s.SetEnabled(false); // its set-up and frame step stay out of the way
        s.m_BornArea = {0.5f, 11.5f, 8, 3};
        s.m_MainCamera = engine::Ref<engine::Camera>(&cam);
        s.m_MoviingPointObject =
            engine::Template{"PenaltyLabel", [](engine::World& w) -> engine::GameObject& {
                                 engine::GameObject& o = w.CreateObject("PenaltyLabel");
                                 auto& text = o.AddComponent<engine::UIText>();
                                 o.AddComponent<MovingPoint>().PointText = &text;
                                 return o;
                             }};
        s.BuildBoard();
        s.m_MoveCounterAdd = s.m_DefMoveCounterAdd;
        stage = engine::Ref<StageControl>(&s);
    }

    // Spawns a block as the stage does, with its root at `root` (whole units),
    // and runs one frame so that its first-frame set-up has run.
    blockbase& Spawn(const content::BlockData& data, glm::vec2 root) {
        blockbase& b = SpawnNoFrame(data, root);
        tw.Frame();
        return b;
    }

    blockbase& SpawnNoFrame(const content::BlockData& data, glm::vec2 root) {
        engine::GameObjectRef obj = engine::Instantiate(content::BlockTemplate(data));
        blockbase* b = obj->GetComponent<blockbase>();
        obj->transform().SetPosition({root.x, root.y, 0});
        b->m_StageControl = stage;
        b->m_EntryIndex = std::int32_t(stage->m_BornObjects.size());
        b->m_SortNumber = std::int32_t(stage->m_SortIndexTable.size());
        b->alignXYpos();
        stage->m_BornObjects.push_back({obj, engine::Ref<blockbase>(b), 0});
        stage->m_SortIndexTable.push_back(b->m_EntryIndex);
        return *b;
    }

    // A spawned block written into the grid where it stands; it does not fall.
    blockbase& Put(const content::BlockData& data, glm::vec2 root) {
        blockbase& b = Spawn(data, root);
        stage->BoxUpdate(b.m_HitCheckData, {0, 0, 0}, 0, b.m_EntryIndex);
        return b;
    }

    // A block dropped on the board that has run one movement step (on the
    // floor or on another block it is then at rest).
    blockbase& Place(const content::BlockData& data, glm::vec2 root) {
        blockbase& b = Put(data, root);
        b.m_Mode = eBlockJobMode::eMODE_FREEDOWN;
        tw.Frame();
        return b;
    }

    static glm::vec2 Root(const blockbase& b) {
        const glm::vec3 p = b.transform().position();
        return {p.x, p.y};
    }

    // The board cells a block owns, as (column, row).
    std::set<std::pair<int, int>> Owned(const blockbase& b) const {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < stage->tY_SIZE; ++y)
            for (int x = 0; x < stage->tX_SIZE; ++x)
                if (stage->m_BoxHit[std::size_t(y)].xdata[std::size_t(x)] == b.m_EntryIndex)
                    out.insert({x, y});
        return out;
    }

    // The cells the block's cell nodes stand on now, as (column, row).
    std::set<std::pair<int, int>> Under(const blockbase& b) const {
        std::set<std::pair<int, int>> out;
        for (const auto& cell : b.m_HitCheckData.m_Positions) {
            const glm::vec3 p = cell->transform().position();
            out.insert({stage->CalcIndexX(p.x), stage->CalcIndexY(p.y)});
        }
        return out;
    }

    static int CountObjects(const std::string& name) {
        int n = 0;
        for (const auto& o : engine::World::current().HierarchyOrder())
            if (o && o->name == name && !o->destroyPending()) ++n;
        return n;
    }

    engine::testing::TestWorld tw;
    engine::Ref<GameManager> gm;
    engine::Ref<StageControl> stage;
};

} // namespace blocktest
