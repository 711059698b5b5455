/*
 * Checks a table of named values of any type that carries data from one scene to the next. The
 * first use creates the table, and the end of the next scene load drops it, so a value can be read
 * while the new scene is built but not after. A holder component that outlives scene loads makes
 * the calls, and log lines count how often tables are made and dropped.
 */
#include "tests/flow/FlowFixture.h"

#include "game/flow/DontDestroyClass.h"

namespace {

struct Holder : engine::Component {};

class ParamStoreTest : public ::testing::Test {
  protected:
    ParamStoreTest() {
        tw.world.RegisterScene("Next", [](engine::World&) {});
        self = &tw.world.CreateObject("Holder").AddComponent<Holder>();
        // Without this the scene load would destroy the holder, and Self() would have nothing to
        // return afterwards.
        engine::DontDestroyOnLoad(self->gameObjectRef());
    }
    void LoadScene() {
        // The request only starts the load; the frame that follows carries it out.
        ASSERT_TRUE(tw.world.LoadSceneAsync("Next"));
        tw.Frame();
    }
    const Holder& Self() const { return *self; }

    engine::testing::TestWorld tw;
    engine::Ref<Holder> self;
};

} // namespace

TEST_F(ParamStoreTest, FirstUseCreatesAnEmptyTableOnce) {
    EXPECT_TRUE(DontDestroyClass::ParamTable(Self()).empty());
    DontDestroyClass::ParamTable(Self());
    EXPECT_EQ(tw.LogCount("Table Created."), 1);
}

TEST_F(ParamStoreTest, WritesReplaceAndReadsNeverAdd) {
    DontDestroyClass::ParamTable(Self(), "score", 1);
    DontDestroyClass::ParamTable(Self(), "score", 2);
    EXPECT_EQ(DontDestroyClass::ParamTable(Self()).size(), 1u);
    EXPECT_EQ(DontDestroyClass::ParamTable<int>(Self(), "score"), 2);

    // A missing name reads as the type's default value, and the count below shows that reading did
    // not insert it.
    EXPECT_EQ(DontDestroyClass::ParamTable<int>(Self(), "absent"), 0);
    EXPECT_EQ(DontDestroyClass::ParamTable<std::string>(Self(), "absent"), "");
    EXPECT_EQ(DontDestroyClass::ParamTable(Self()).count("absent"), 0u);

    // An empty value reads as a null pointer rather than as a type mismatch.
    DontDestroyClass::ParamTable(Self(), "none", std::any{});
    EXPECT_EQ(DontDestroyClass::ParamTable<std::shared_ptr<int>>(Self(), "none"), nullptr);
}

TEST_F(ParamStoreTest, ReadOfAnotherTypeFailsAndChangesNothing) {
    DontDestroyClass::ParamTable(Self(), "name", std::string("stage"));
    EXPECT_THROW(DontDestroyClass::ParamTable<int>(Self(), "name"), ParamTypeMismatch);
    EXPECT_EQ(DontDestroyClass::ParamTable<std::string>(Self(), "name"), "stage");
}

TEST_F(ParamStoreTest, ValuesLastUntilTheNextSceneHasLoaded) {
    DontDestroyClass::ParamTable(Self(), "carry", 5);
    // The next scene's components can read the value while they are made.
    int seenWhileBuilding = -1;
    auto build = [this, &seenWhileBuilding](engine::World&) {
        // Runs while the new scene is being built, before the table is dropped, so it still reads
        // 5.
        seenWhileBuilding = DontDestroyClass::ParamTable<int>(Self(), "carry");
    };
    tw.world.RegisterScene("Reader", build);
    ASSERT_TRUE(tw.world.LoadSceneAsync("Reader"));
    tw.Frame();
    EXPECT_EQ(seenWhileBuilding, 5);
    EXPECT_EQ(tw.LogCount("Table Deleted."), 1);

    EXPECT_TRUE(DontDestroyClass::ParamTable(Self()).empty());
    EXPECT_EQ(tw.LogCount("Table Created."), 2);
}

TEST_F(ParamStoreTest, LoadsWithoutUseBetweenThemDropOnce) {
    DontDestroyClass::ParamTable(Self());
    LoadScene();
    // No table was made since the first load, so this one has nothing to drop and logs nothing.
    LoadScene();
    EXPECT_EQ(tw.LogCount("Table Deleted."), 1);
    EXPECT_EQ(tw.LogCount("Table Created."), 1);
}

TEST_F(ParamStoreTest, DroppedStoreHeldElsewhereSeesNoTable) {
    std::shared_ptr<VaroLib::Pattern::DontDestroyParam> kept =
        VaroLib::Pattern::Singleton<VaroLib::Pattern::DontDestroyParam>::Instance();
    ASSERT_NE(kept->table(), nullptr);
    LoadScene();
    EXPECT_EQ(kept->table(), nullptr);
    EXPECT_NE(&DontDestroyClass::ParamTable(Self()), nullptr);
    // The old store is still held by kept, so its address can't be reused and differing pointers
    // do mean a new store.
    EXPECT_NE(kept,
              VaroLib::Pattern::Singleton<VaroLib::Pattern::DontDestroyParam>::Instance()); // a fresh store
}
