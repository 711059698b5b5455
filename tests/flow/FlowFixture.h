#pragma once
// A world with the title and result scenes and a stand-in stage scene, and
// every process-wide piece of the game flow back to a fresh launch.
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Social.h"
#include "engine/testing/TestWorld.h"
#include "game/flow/DebugLog.h"
#include "game/flow/DontDestroyParam.h"
#include "game/flow/GameManager.h"

#include <gtest/gtest.h>

#include <string>

class FlowTest : public ::testing::Test {
  protected:
    FlowTest() {
        tw.world.RegisterScene("Title", content::BuildTitleScene);
        tw.world.RegisterScene("Result", content::BuildResultScene);
        tw.world.RegisterScene("Stage02", [](engine::World& w) { w.CreateObject("Stage02"); });
    }

    // Loads a scene the way the program starts: it completes in the next frame.
    void StartAt(const std::string& scene) {
        ASSERT_TRUE(tw.world.LoadSceneAsync(scene));
        tw.Frame();
    }
    static GameManager* Manager() { return VaroLib::Pattern::SingletonBehaviour<GameManager>::Instance(); }
    // Runs frames until the manager reports Initialize (a few at most).
    void RunUntilInitialized() {
        for (int i = 0; i < 10 && !(Manager() && Manager()->Initialize()); ++i)
            tw.Frame();
        ASSERT_TRUE(Manager() && Manager()->Initialize());
    }
    // Runs frames until the manager is idle in `scene`.
    void RunUntilIdleIn(const std::string& scene) {
        for (int i = 0; i < 10; ++i) {
            tw.Frame();
            if (Manager()->m_GameMode == GameManager::GameMode::SceneIdle &&
                tw.world.activeSceneName() == scene)
                return;
        }
        FAIL() << "never idle in " << scene;
    }
    static engine::GameObjectRef Obj(const std::string& name) { return engine::Find(name); }

    engine::testing::TestWorld tw;
};
