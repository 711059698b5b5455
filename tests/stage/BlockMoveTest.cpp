// A block's own frame step: alignment, fall and rest, draw order and depth,
// the overload reaction to heavier blocks on top, and the damage penalty.
#include "BlockFixture.h"

#include "engine/sound/Sound.h"
#include "engine/sound/Vibration.h"

#include <algorithm>

namespace {

using blocktest::BlockBoard;
using blocktest::Shape;

// The accepted slack lies between two of these cases: -0.00005 still counts as 0, so at least
// 0.00005 is forgiven, while 3.9998 stays 3, so 0.0002 is too much. Without it a block that
// drifted to 8.99997 while falling would be put one cell too low.
TEST(BlockAlign, FloorWithSlackForFallDrift) {
    const std::pair<float, float> cases[] = {
        {8.99997f, 9}, {8.6f, 8}, {9.0f, 9}, {-0.3f, -1}, {-0.00005f, 0}, {3.9998f, 3},
    };
    for (auto [in, out] : cases) {
        EXPECT_EQ(blockbase::alignPosX(in), out) << in;
        EXPECT_EQ(blockbase::alignPosY(in), out) << in;
    }
    // Depth is ignored, since z differs between blocks by draw rank, but x and y must match
    // exactly: a difference of 0.00001 already counts as another position.
    EXPECT_TRUE(blockbase::checkSamePosition({1, 2, 3}, {1, 2, -7}));
    EXPECT_FALSE(blockbase::checkSamePosition({1, 2, 0}, {1, 2.00001f, 0}));
}

class BlockFall : public BlockBoard {};

// One frame moves the block 0.2 down, so the three cells from y 3 to y 0 take fifteen frames: one,
// then fourteen more. Only the sixteenth finds no room below, sets the rest flag and replaces the
// drifted height with a whole number.
TEST_F(BlockFall, FallsFiveFramesPerCellRestsAlignedAndWritten) {
    blockbase& b = Spawn(Shape("bar", blocktest::kBar3), {2, 3});
    b.m_Mode = eBlockJobMode::eMODE_FREEDOWN;
    tw.Frame();
    EXPECT_NEAR(Root(b).y, 2.8f, 1e-4f);
    EXPECT_FALSE(b.m_Stoping);
    tw.Frame(14);
    EXPECT_NEAR(Root(b).y, 0.0f, 1e-4f);
    tw.Frame();
    EXPECT_TRUE(b.m_Stoping);
    EXPECT_EQ(Root(b), glm::vec2(2, 0)); // aligned exactly
    // Rest is a flag on top of the falling mode, not a mode of its own. That is how a resting
    // block can start to fall again when its support goes.
    EXPECT_EQ(b.m_Mode, eBlockJobMode::eMODE_FREEDOWN);
    const std::set<std::pair<int, int>> row0{{2, 0}, {3, 0}, {4, 0}};
    EXPECT_EQ(Owned(b), row0);
    tw.Frame(5);
    EXPECT_EQ(Owned(b), row0);
    EXPECT_EQ(Root(b), glm::vec2(2, 0));
}

TEST_F(BlockFall, RestsOnAnotherBlockAndFallsAgainWhenItLeaves) {
    blockbase& low = Place(Shape("low", blocktest::kBar3), {2, 0});
    blockbase& top = Spawn(Shape("top", blocktest::kDot), {3, 4});
    top.m_Mode = eBlockJobMode::eMODE_FREEDOWN;
    tw.Frame(30);
    EXPECT_TRUE(top.m_Stoping);
    EXPECT_EQ(Root(top), glm::vec2(3, 1));
    // The support goes: the resting block falls again on the next frame.
    stage->BoxUpdate(low.m_HitCheckData, {0, 0, 0}, 0, -1);
    // Clearing the cells is not enough: a bar still in falling mode would come down again from its
    // new place above the board.
    low.m_Mode = eBlockJobMode::eMODE_STOP;
    low.transform().SetPosition({2, 12, 0});
    tw.Frame();
    EXPECT_FALSE(top.m_Stoping);
    // One cell takes five steps and one more to come to rest, so ten frames leave room.
    tw.Frame(10);
    EXPECT_EQ(Root(top), glm::vec2(3, 0));
    EXPECT_TRUE(top.m_Stoping);
}

TEST_F(BlockFall, DrawOrderAndDepthFollowTheRank) {
    blockbase& b = Spawn(Shape("bar", blocktest::kBar3), {2, 12});
    auto& renderer = *b.m_SpriteRenderers.front();
    renderer.sortingOrder = 5;
    b.m_SortNumber = 3;
    tw.Frame();
    EXPECT_EQ(renderer.sortingOrder, 305);
    EXPECT_EQ(b.transform().position().z, 30);
    // The new rank replaces the old one instead of adding to it: the order goes from 305 to 705,
    // not 1005, and the renderer's own 5 survives. Depth is ten units per rank.
    b.m_SortNumber = 7;
    tw.Frame();
    EXPECT_EQ(renderer.sortingOrder, 705);
    EXPECT_EQ(b.transform().position().z, 70);
    EXPECT_EQ(Root(b), glm::vec2(2, 12));
}

// --- overload -----------------------------------------------------------------------

class BlockOverload : public BlockBoard {
  protected:
    // A light block on the floor with a block of `topWeight` landed on it.
    std::pair<blockbase*, blockbase*> Stack(const std::string& topWeight) {
        // The bar covers columns 2 to 4 of the bottom row and the single cell comes down in column
        // 3. Its fall from y 3 to y 1 takes ten frames plus one to come to rest, well inside the
        // twenty below.
        blockbase& low = Place(Shape("low", blocktest::kBar3, "1"), {2, 0});
        blockbase& top = Spawn(Shape("top", blocktest::kDot, topWeight), {3, 3});
        top.m_Mode = eBlockJobMode::eMODE_FREEDOWN;
        tw.Frame(20);
        // This has to be an EXPECT, because a gtest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(top.m_Stoping);
        return {&low, &top};
    }
};

TEST_F(BlockOverload, LevelPicksMarkerAndAnimation) {
    struct Case {
        const char* top;
        int level;
        bool warning, danger;
        const char* state;
        int topDowner; // the top block's difference toward the lighter one below
    };
    // The level is the top weight minus the lower block's 1, so "3" gives 2 and the danger marker.
    // A difference of 3 shows no marker and leaves the animation on "item_stop". The top block
    // sees the same difference with its sign turned.
    const Case cases[] = {
        {"1", 0, false, false, "item_stop", 0},
        {"2", 1, true, false, "item_damage", -1},
        {"3", 2, false, true, "item_damage", -2},
        {"4", 3, false, false, "item_stop", -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        // The request lists keep growing from case to case, so each case looks only at the entries
        // added after these two sizes.
        const std::size_t heardBefore = engine::Sound::Requests().size();
        const std::size_t feltBefore = engine::Vibration::Requests().size();
        auto [low, top] = Stack(c.top);
        EXPECT_EQ(low->m_UpperWeightResult, c.level);
        const auto& heard = engine::Sound::Requests();
        const bool damage = std::any_of(heard.begin() + std::ptrdiff_t(heardBefore), heard.end(),
                                        [](auto& r) { return r.effect == engine::Sound::Effect::Damage; });
        EXPECT_EQ(damage, c.warning || c.danger) << "a marker comes with the damage sound";
        const auto& felt = engine::Vibration::Requests();
        const auto overloads =
            std::count_if(felt.begin() + std::ptrdiff_t(feltBefore), felt.end(),
                          [](auto& r) { return r.moment == engine::Vibration::Moment::Overload; });
        const auto lands = std::count_if(felt.begin() + std::ptrdiff_t(feltBefore), felt.end(),
                                         [](auto& r) { return r.moment == engine::Vibration::Moment::Land; });
        EXPECT_EQ(overloads, c.warning || c.danger ? 1 : 0) << "an overload starting buzzes once";
        // One landing is the bar, which comes to rest on the floor within Place, and the other is
        // the block dropped on it.
        EXPECT_EQ(lands, 2) << "each landing buzzes";
        EXPECT_EQ(low->m_warning->activeSelf(), c.warning);
        EXPECT_EQ(low->m_danger->activeSelf(), c.danger);
        EXPECT_EQ(low->m_Animator->currentState(), c.state);
        EXPECT_EQ(top->m_UpperWeightResult, 0); // nothing rests on the top block
        EXPECT_EQ(top->m_DownerWeightResult, c.topDowner);
        // Clear the board for the next case.
        for (auto& rec : stage->m_BornObjects)
            engine::Destroy(rec.m_Node);
        // Spawning takes the entry index from the size of this list and the rank from the size of
        // the sort table, so both are emptied together and the grid is rebuilt. An old index left
        // in a cell would otherwise be taken for a block of the next case. The pointers in low and
        // top are not to be used after this.
        stage->m_BornObjects.clear();
        stage->m_SortIndexTable.clear();
        stage->BuildBoard();
        tw.Frame();
    }
}

TEST_F(BlockOverload, HeavyBlockLiftedAwayEndsTheDamage) {
    auto [low, top] = Stack("3");
    ASSERT_TRUE(low->m_danger->activeSelf());
    top->TouchMoveStart({3.5f, 1.5f});
    top->TouchMoveUpdate({3.5f, 12.5f}); // up into the spawn area
    // The lower block can only lose its load if the lifted one has left the grid, so the test
    // stops here if it still owns cells.
    ASSERT_TRUE(Owned(*top).empty());
    tw.Frame();
    EXPECT_EQ(low->m_UpperWeightResult, 0);
    EXPECT_FALSE(low->m_warning->activeSelf());
    EXPECT_FALSE(low->m_danger->activeSelf());
    EXPECT_EQ(low->m_Animator->currentState(), "item_stop");
}

TEST_F(BlockOverload, SameLevelAfterLiftAndDropShowsNoMarkerAndKeepsTheAnimation) {
    blockbase& low = Place(Shape("low", blocktest::kBar3, "2"), {2, 0});
    blockbase& mid = Spawn(Shape("mid", blocktest::kDot, "1"), {6, 3});
    mid.m_Mode = eBlockJobMode::eMODE_FREEDOWN;
    blockbase& heavy = Spawn(Shape("heavy", blocktest::kDot, "2"), {6, 6});
    heavy.m_Mode = eBlockJobMode::eMODE_FREEDOWN;
    // The heavy block has the longest way, from y 6 to y 1 on top of the middle one: 25 frames
    // plus one to rest.
    tw.Frame(40);
    (void)low;
    ASSERT_EQ(mid.m_UpperWeightResult, 1);
    ASSERT_TRUE(mid.m_warning->activeSelf());
    // Lift the middle block and drop it on the bar: its level is 1 again once the
    // heavy one lands on it, but the drop has hidden the marker.
    mid.TouchMoveStart({6.5f, 0.5f});
    // No TouchMoveUpdate comes between the two calls, so the block is let go in column 6, where it
    // was picked up, with the heavy one still above it.
    mid.TouchMoveEnd();
    EXPECT_FALSE(mid.m_warning->activeSelf());
    tw.Frame(10);
    // The level is the same 1 as before the lift. Marker and animation therefore part ways here:
    // the marker stays hidden while the damage animation is on.
    EXPECT_EQ(mid.m_UpperWeightResult, 1);
    EXPECT_FALSE(mid.m_warning->activeSelf());
    EXPECT_EQ(mid.m_Animator->currentState(), "item_damage");
}

class BlockPenalty : public BlockBoard {};

TEST_F(BlockPenalty, EveryThirdCountedCallCostsTenAndPausedCallsDoNotCount) {
    blockbase& b = Spawn(Shape("bar", blocktest::kBar3), {2, 12});
    auto labels = [&] { return CountObjects("PenaltyLabel"); };
    // The call goes by method name, the same one the damage clip's event carries, so the spelling
    // has to match in both places.
    b.gameObject().SendMessage("DamegeLoop");
    b.gameObject().SendMessage("DamegeLoop");
    EXPECT_EQ(labels(), 0);
    gm->m_SystemPause = true;
    for (int i = 0; i < 5; ++i)
        b.gameObject().SendMessage("DamegeLoop");
    // Two calls were counted before the pause, and the five during it leave the count alone. The
    // next call is then the third, which makes a label and sets the count back to 0.
    EXPECT_EQ(b.m_LoopCount, 2);
    gm->m_SystemPause = false;
    b.gameObject().SendMessage("DamegeLoop");
    EXPECT_EQ(labels(), 1);
    EXPECT_EQ(b.m_LoopCount, 0);
    for (int i = 0; i < 6; ++i)
        b.gameObject().SendMessage("DamegeLoop");
    // Six more calls are two more rounds of three, added to the label already there.
    EXPECT_EQ(labels(), 3);
    for (const auto& o : tw.world.HierarchyOrder())
        if (o->name == "PenaltyLabel") {
            EXPECT_EQ(o->GetComponent<engine::UIText>()->text, "-10");
        }
}

TEST_F(BlockPenalty, DamageAnimationCostsTenEveryThreeLoops) {
    blockbase& b = Spawn(Shape("bar", blocktest::kBar3), {2, 12});
    b.m_Animator->Play("item_damage");
    // The damage clip is expected at index 1 of the clip list. Its length in seconds becomes
    // frames at 60 per second, rounded so that a float just under a whole number does not lose a
    // frame.
    const int framesPerLoop = int(std::lround(b.m_Animator->clips[1].length * 60));
    // The checks stand five frames before and five after the end of the third loop. For a clip of
    // 0.5 seconds that is frame 85 and frame 95 around 90.
    tw.Frame(3 * framesPerLoop - 5);
    EXPECT_EQ(CountObjects("PenaltyLabel"), 0);
    tw.Frame(10);
    EXPECT_EQ(CountObjects("PenaltyLabel"), 1);
}

} // namespace

namespace {

// A sprite name that begins with "_" leaves the block without a weight: it is
// reported, and such a block neither suffers nor causes damage.
TEST_F(BlockOverload, BlockWithoutWeightIsReportedAndTakesNoDamage) {
    blockbase& low = Place(Shape("nameless", blocktest::kBar3, ""), {2, 0});
    EXPECT_TRUE(tw.Logged("blockbase: Block_nameless has no weight"));
    EXPECT_EQ(low.WeightCharacter(), u'\0');
    // On a bar of weight 1 this same drop gives level 1 and a warning, so the quiet result below
    // comes from the missing weight.
    blockbase& top = Spawn(Shape("top", blocktest::kDot, "2"), {3, 3});
    top.m_Mode = eBlockJobMode::eMODE_FREEDOWN;
    tw.Frame(20);
    // If the block had not landed, the checks that nothing happened would pass without testing
    // anything.
    ASSERT_TRUE(top.m_Stoping);
    EXPECT_FALSE(low.m_warning->activeSelf());
    EXPECT_FALSE(low.m_danger->activeSelf());
    EXPECT_EQ(low.m_Animator->currentState(), "item_stop");
}

} // namespace
