#pragma once
// Small stage worlds for the stage controller's tests: hand-built cell nodes
// for the board checks, hand-built block templates, and a stage scene with a
// game manager, camera, UI stand-ins and the line effect and label templates.
#include "content/art/Art.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/UI.h"
#include "engine/testing/TestWorld.h"
#include "game/flow/GameManager.h"
#include "game/stage/LineControl.h"
#include "game/stage/MovingPoint.h"
#include "game/stage/StageControl.h"
#include "game/stage/blockbase.h"

#include <cmath>
#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace stagetest {

// Cell nodes tagged "BlockHit" under a pivot node at `pivot`; `cells` are the
// cells' offsets from the pivot in whole cells, so each node stands at a half unit.
inline tHitCheck MakeCells(engine::World& w, glm::vec2 pivot, const std::vector<glm::ivec2>& cells) {
    engine::GameObject& center = w.CreateObject("Center");
    center.transform().localPosition = {pivot.x, pivot.y, 0};
    tHitCheck hit;
    for (const glm::ivec2& c : cells) {
        engine::GameObject& cell = w.CreateObject("Cell", center.ref());
        cell.tag = "BlockHit";
        cell.transform().localPosition = {float(c.x) + 0.5f, float(c.y) + 0.5f, 0};
        hit.m_Positions.push_back(cell.ref());
    }
    return hit;
}

// A block template: root with blockbase, pivot "Center" at the root, one
// "BlockHit" node per cell, a pick collider tagged "Block" covering the cells.
inline engine::Template BlockTemplate(std::string name, std::vector<glm::ivec2> cells,
                                      std::string weight = "1") {
    return engine::Template{
        name, [name, cells, weight](engine::World& w) -> engine::GameObject& {
            engine::GameObject& root = w.CreateObject(name);
            auto& b = root.AddComponent<blockbase>();
            b.m_Weight = weight;
            engine::GameObject& center = w.CreateObject("Center", root.ref());
            engine::GameObject& pick = w.CreateObject("Pick", root.ref());
            pick.tag = "Block";
            auto& collider = pick.AddComponent<engine::Collider2D>();
            collider.boxes.clear();
            for (const glm::ivec2& c : cells) {
                engine::GameObject& cell = w.CreateObject("Cell", center.ref());
                cell.tag = "BlockHit";
                cell.transform().localPosition = {float(c.x) + 0.5f, float(c.y) + 0.5f, 0};
                collider.boxes.push_back({{float(c.x) + 0.5f, float(c.y) + 0.5f}, {1, 1}});
            }
            b.m_Center = center.ref();
            b.m_PickNode = pick.ref();
            return root;
        }};
}

// The line effect: a top object whose direct child carries LineControl and an
// animation that calls EffectStart at 0 and EffectEnd at its end.
inline engine::Template LineEffectTemplate(float seconds = 0.5f) {
    return engine::Template{
        "LineEffect", [seconds](engine::World& w) -> engine::GameObject& {
            engine::GameObject& root = w.CreateObject("LineEffect");
            root.transform().localPosition = {5, 0, 0};
            engine::GameObject& flash = w.CreateObject("Flash", root.ref());
            flash.AddComponent<LineControl>();
            auto& anim = flash.AddComponent<engine::Animator>();
            anim.clips.push_back({"flash", seconds, false, {{0, "EffectStart"}, {seconds, "EffectEnd"}}, {}});
            anim.defaultState = "flash";
            return root;
        }};
}

inline engine::Template PointLabelTemplate() {
    return engine::Template{"MovingPoint", [](engine::World& w) -> engine::GameObject& {
                                engine::GameObject& o = w.CreateObject("MovingPoint");
                                auto& text = o.AddComponent<engine::UIText>();
                                o.AddComponent<MovingPoint>().PointText = engine::Ref<engine::UIText>(&text);
                                return o;
                            }};
}

inline engine::Template MarkerTemplate() {
    return engine::Template{
        "FreeArea", [](engine::World& w) -> engine::GameObject& { return w.CreateObject("FreeArea"); }};
}

inline GameDatas Stage(std::vector<engine::Template> blocks, int minutes = 1, int seconds = 0) {
    GameDatas d;
    d.name = "test";
    d.m_Block = std::move(blocks);
    d.m_Stage_Minute = minutes;
    d.m_Stage_Second = seconds;
    return d;
}

// A stage scene: a game manager that has finished its start-up, a camera that
// shows world 0..10 x 0..18, and a StageControl with every scene field filled.
struct StageWorld {
    engine::testing::TestWorld tw;
    engine::Ref<GameManager> gm;
    engine::Ref<StageControl> stage;
    engine::Ref<engine::Camera> camera;

    explicit StageWorld(std::vector<GameDatas> stages, int stageNumber = 0,
                        std::function<void(StageControl&)> configure = {}) {
        engine::GameObject& mgr = tw.world.CreateObject("GameManager");
        gm = engine::Ref<GameManager>(&mgr.AddComponent<GameManager>());
        while (!gm->Initialize())
            tw.Frame();
        gm->GlobalParamTable(GameManager::STAGE_NUMBER, stageNumber);

        engine::GameObject& camObj = tw.world.CreateObject("MainCamera");
        camObj.tag = "MainCamera";
        camObj.transform().localPosition = {5, 9, -10};
        auto& cam = camObj.AddComponent<engine::Camera>();
        cam.orthographicSize = 9;
        camera = engine::Ref<engine::Camera>(&cam);

        // Built as a scene builds it: every field is set before the creation step runs.
        engine::Template scene{"StageControl", [&](engine::World& w) -> engine::GameObject& {
                                   engine::GameObject& obj = w.CreateObject("StageControl");
                                   Fill(w, obj.AddComponent<StageControl>(), std::move(stages));
                                   if (configure) configure(*obj.GetComponent<StageControl>());
                                   return obj;
                               }};
        engine::GameObjectRef obj = tw.world.Instantiate(scene);
        stage = engine::Ref<StageControl>(obj->GetComponent<StageControl>());
    }

    void Fill(engine::World& w, StageControl& s, std::vector<GameDatas> stages) {
        s.m_MainCamera = camera;
        s.m_BornArea = {0.5f, 11.5f, 8, 3};
        s.m_StageData = std::move(stages);
        s.m_LineAnim = LineEffectTemplate();
        s.m_MoviingPointObject = PointLabelTemplate();
        s.m_FreeAreaObject = MarkerTemplate();
        s.m_MovingPointRoot = w.CreateObject("PointRoot").ref();
        engine::GameObject& pointPos = w.CreateObject("PointPos");
        pointPos.transform().localPosition = {600, 1250, 0};
        s.m_PointPos = pointPos.ref();
        s.m_StartPanel = w.CreateObject("StartPanel").ref();
        s.m_StartMessageUIText = Text(w, "StartTitle");
        s.m_StatusStageMessage = Text(w, "StatusStage");
        s.m_Point = Text(w, "Point");
        s.m_ProgressText = Text(w, "ProgressText");
        s.m_TimeProgressBar = w.CreateObject("TimeBar").ref();
        s.mStartTutorialImage =
            engine::Ref<engine::UIImage>(&w.CreateObject("Tutorial").AddComponent<engine::UIImage>());
        s.m_StageTutorial = {content::ArtSprite("tutorial_0"), content::ArtSprite("tutorial_1")};
        s.m_AllInBugMesg = w.CreateObject("AllInMesg").ref();
        for (const char* n : {"Line20", "Line60", "Line100"}) {
            s.m_lineMesg.push_back(w.CreateObject(n).ref());
            s.m_lineMesgText.push_back(
                engine::Ref<engine::UIText>(&s.m_lineMesg.back()->AddComponent<engine::UIText>()));
        }
        s.m_lineMesgFormat = {"{0} LINES!", "GREAT! {0} LINES", "PERFECT! {0} LINES"};
        s.m_TimeUpMesg = w.CreateObject("TimeUpMesg").ref();
        s.m_TimeUpButton = w.CreateObject("TimeUpButton").ref();
    }

    static engine::Ref<engine::UIText> Text(engine::World& w, const std::string& name) {
        return engine::Ref<engine::UIText>(&w.CreateObject(name).AddComponent<engine::UIText>());
    }

    // Runs frames until the start panel waits, then dismisses it and runs until play begins.
    void StartPlay() {
        while (!stage->m_ActiveStartMessage)
            tw.Frame();
        stage->TouchStartPanel();
        while (!stage->m_Init)
            tw.Frame();
    }

    blockbase& Block(int entry) { return *stage->m_BornObjects.at(std::size_t(entry)).m_Scr; }
    engine::GameObject& BlockObject(int entry) { return *stage->m_BornObjects.at(std::size_t(entry)).m_Node; }

    glm::vec2 Screen(glm::vec2 world) const {
        const glm::vec3 s = camera->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }
    void Down(int id, glm::vec2 world) { tw.Down(id, Screen(world)); }
    void Move(int id, glm::vec2 world) { tw.Move(id, Screen(world)); }
    void Up(int id, glm::vec2 world) { tw.Up(id, Screen(world)); }

    std::int32_t Param(const char* key) const { return ParamInt(gm->GlobalParamTable(key)); }
};

} // namespace stagetest
