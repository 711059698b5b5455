#include "tests/flow/FlowFixture.h"

#include "game/flow/DebugPrintControl.h"
#include "game/flow/StageSample.h"

namespace {

// A stand-in manager template whose root name the test chooses.
engine::Template NamedRoot(std::string name) {
    return {name, [name](engine::World& w) -> engine::GameObject& { return w.CreateObject(name); }};
}

engine::Ref<StageSample> AddSample(engine::World& w, engine::Template manager) {
    engine::GameObject& o = w.CreateObject("Sample");
    auto& sample = o.AddComponent<StageSample>();
    sample.m_GameManager = std::move(manager);
    return engine::Ref<StageSample>(&sample);
}

// Builds one scene object with a sample, as a scene would.
void LoadSampleScene(engine::testing::TestWorld& tw, engine::Template manager,
                     engine::Ref<StageSample>& out) {
    auto build = [&out, manager](engine::World& w) { out = AddSample(w, manager); };
    tw.world.RegisterScene("Sample", build);
    ASSERT_TRUE(tw.world.LoadSceneAsync("Sample"));
    tw.Frame();
}

class StageBootstrapTest : public ::testing::Test {
  protected:
    engine::testing::TestWorld tw;
};

} // namespace

TEST_F(StageBootstrapTest, ExistingManagerIsUsedAndTheStartupEndsAtOnce) {
    engine::GameObject& existing = tw.world.CreateObject("GameManager");
    engine::DontDestroyOnLoad(existing.ref());
    engine::Ref<StageSample> sample;
    LoadSampleScene(tw, NamedRoot("GameManager"), sample);
    ASSERT_TRUE(sample);
    EXPECT_FALSE(sample->m_CreateGameManager);
    EXPECT_EQ(tw.world.ObjectCount(), 2u); // no copy was made
    EXPECT_TRUE(sample->m_Init);           // in its first frame
}

TEST_F(StageBootstrapTest, MissingManagerIsCopiedAndWaitedForByName) {
    engine::Ref<StageSample> sample;
    LoadSampleScene(tw, NamedRoot("LateManager"), sample);
    EXPECT_TRUE(sample->m_CreateGameManager);
    engine::GameObjectRef copy = engine::Find("LateManager");
    ASSERT_TRUE(copy);
    tw.Frame(3);
    EXPECT_FALSE(sample->m_Init); // nothing is named "GameManager" yet
    copy->name = "GameManager";
    tw.Frame();
    EXPECT_TRUE(sample->m_Init); // the end-of-frame test found it
}

TEST_F(StageBootstrapTest, SampleStartsAJobEverySecondFrame) {
    engine::Ref<StageSample> sample;
    LoadSampleScene(tw, NamedRoot("GameManager"), sample);
    ASSERT_TRUE(sample->m_Init);
    std::vector<bool> running;
    for (int i = 0; i < 6; ++i) {
        tw.Frame();
        running.push_back(bool(sample->m_UpdateJob));
    }
    // The first job started in frame 1's update; each ends in the next frame's
    // routine step, and the frame after starts the next one.
    EXPECT_EQ(running, (std::vector<bool>{false, true, false, true, false, true}));
}

TEST_F(StageBootstrapTest, RealTemplateBringsUpTheGameManager) {
    engine::Ref<StageSample> sample;
    LoadSampleScene(tw, content::GameManagerTemplate(), sample);
    EXPECT_TRUE(sample->m_CreateGameManager);
    EXPECT_TRUE(sample->m_Init);
    tw.Frame(3);
    EXPECT_TRUE(VaroLib::Pattern::SingletonBehaviour<GameManager>::Instance()->Initialize());
}

TEST_F(StageBootstrapTest, DebugPrintObjectSurvivesASceneChange) {
    tw.world.RegisterScene("Empty", [](engine::World&) {});
    engine::GameObject& printerObject = tw.world.CreateObject("Printer");
    printerObject.AddComponent<DebugPrintControl>();
    const engine::GameObjectRef printer = printerObject.ref();
    const engine::GameObjectRef other = tw.world.CreateObject("Other").ref();
    tw.Frame();
    ASSERT_TRUE(tw.world.LoadSceneAsync("Empty"));
    tw.Frame();
    EXPECT_TRUE(printer);
    EXPECT_FALSE(other);
}
