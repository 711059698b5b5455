// The touch side of a block: scale animation, drag beside and over the board,
// drop, quarter turn and the turn hint.
#include "BlockFixture.h"

#include "engine/sound/Sound.h"

#include <algorithm>

namespace {

using blocktest::BlockBoard;
using blocktest::Shape;
using Cells = std::set<std::pair<int, int>>;

class BlockScale : public BlockBoard {};

// How often `effect` was asked for since request number `from`.
int Heard(engine::Sound::Effect effect, std::size_t from = 0) {
    const auto& r = engine::Sound::Requests();
    return int(std::count_if(r.begin() + std::ptrdiff_t(from), r.end(),
                             [effect](auto& q) { return q.effect == effect; }));
}

// The scale after k steps of 0.25 from the block's small size towards full size.
float Step(const blockbase& b, float k) {
    return b.m_StartVec.x + (1.0f - b.m_StartVec.x) * 0.25f * k;
}

TEST_F(BlockScale, PickGrowsInFiveStepsFromTheSmallSize) {
    blockbase& b = Spawn(Shape("bar", blocktest::kBar3), {2, 12});
    EXPECT_EQ(b.m_Scale, b.m_StartVec);
    EXPECT_FALSE(b.scaleDownRunning()); // the first-frame scale-down ended after one step
    b.TouchMoveStart({2.5f, 12.5f});
    std::vector<float> seen{b.m_Scale.x};
    for (int i = 0; i < 5; ++i) {
        tw.Frame();
        seen.push_back(b.m_Scale.x);
        EXPECT_EQ(b.m_Scale.z, 1);
    }
    const std::vector<float> expected{Step(b, 0), Step(b, 1), Step(b, 2), Step(b, 3), 1.0f, 1.0f};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-6f) << i;
    EXPECT_FALSE(b.scaleUpRunning());
    EXPECT_EQ(b.m_ScaleCount, 1);
    tw.Frame();
    EXPECT_EQ(b.m_ScaleObjects[0]->transform().localScale, glm::vec3(1, 1, 1));
}

TEST_F(BlockScale, QuickTapBesideTheBoardShrinksBackFromWhereItGot) {
    blockbase& b = Spawn(Shape("bar", blocktest::kBar3), {2, 12});
    b.TouchMoveStart({2.5f, 12.5f});
    std::vector<float> seen{b.m_Scale.x};
    tw.Frame();
    seen.push_back(b.m_Scale.x);
    b.TouchMoveEnd();
    EXPECT_FALSE(b.scaleUpRunning());
    seen.push_back(b.m_Scale.x);
    for (int i = 0; i < 4; ++i) {
        tw.Frame();
        seen.push_back(b.m_Scale.x);
    }
    // Up to where the scale-up had counted, then back down to the small size.
    const std::vector<float> expected{Step(b, 0), Step(b, 1), Step(b, 2), Step(b, 1),
                                      Step(b, 0), Step(b, 0), Step(b, 0)};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-6f) << i;
    EXPECT_FALSE(b.scaleDownRunning());
    EXPECT_EQ(b.m_Mode, eBlockJobMode::eMODE_STOP);
}

TEST_F(BlockScale, QuickTapOnTheBoardGrowsToFullSize) {
    blockbase& b = Place(Shape("bar", blocktest::kBar3), {2, 0});
    b.TouchMoveStart({2.5f, 0.5f});
    tw.Frame();
    b.TouchMoveEnd();
    EXPECT_EQ(b.m_Mode, eBlockJobMode::eMODE_FREEDOWN);
    tw.Frame(6);
    EXPECT_NEAR(b.m_Scale.x, 1.0f, 1e-6f);
}

// --- drag ---------------------------------------------------------------------------

class BlockDrag : public BlockBoard {};

TEST_F(BlockDrag, BesideTheBoardTheRootFollowsInWholeUnits) {
    struct Case {
        glm::vec2 finger; // from the root at (4, 12)
        glm::vec2 root;   // where the root ends
    };
    const Case cases[] = {
        {{0, 0}, {4, 12}},         {{0.9997f, 0.9997f}, {4, 12}}, // short of a whole unit
        {{-0.00005f, 0}, {4, 12}},                        // the slack keeps a finger just left of the root
        {{1.0f, 0}, {5, 12}},      {{-0.3f, 0}, {3, 12}}, // 0.3 to the left is one unit to the left
        {{2.7f, 1.2f}, {6, 13}},   // a far finger: the root jumps to just below-left of it
        {{8.5f, 0.5f}, {4, 12}},   // right of the spawn area: x kept
        {{0.5f, 5.5f}, {4, 12}},   // above the spawn area: y kept
        {{0.5f, -1.5f}, {4, 10}},  // below the spawn area, above the board: followed
        {{-9.5f, -1.5f}, {4, 10}}, // left of the area and below: only y followed
    };
    blockbase& b = Spawn(Shape("dot", blocktest::kDot), {4, 12});
    b.TouchMoveStart({4.5f, 12.5f});
    for (const Case& c : cases) {
        b.transform().SetPosition({4, 12, 0});
        b.TouchMoveUpdate(glm::vec2(4, 12) + c.finger);
        EXPECT_EQ(Root(b), c.root) << c.finger.x << ", " << c.finger.y;
        EXPECT_TRUE(Owned(b).empty());
    }
    EXPECT_EQ(b.m_Mode, eBlockJobMode::eMODE_TOUCHSTOP);
}

TEST_F(BlockDrag, OverTheBoardOnlyFreePlacesAreTaken) {
    Place(Shape("obstacle", blocktest::kDot), {5, 0});
    blockbase& b = Spawn(Shape("held", blocktest::kBar3), {2, 12});
    b.TouchMoveStart({2.5f, 12.5f});

    struct Step {
        const char* what;
        glm::vec2 finger;
        glm::vec2 root;
    };
    const Step steps[] = {
        {"onto the board", {2.5f, 3.5f}, {2, 3}},          {"onto another block", {3.5f, 0.5f}, {2, 3}},
        {"below the bottom row", {2.5f, -0.5f}, {2, 3}},   {"past the right edge", {8.5f, 3.5f}, {2, 3}},
        {"less than a unit", {2.9f, 3.9f}, {2, 3}},        {"a free place far away", {0.5f, 0.5f}, {0, 0}},
        {"next to the other block", {2.5f, 0.5f}, {2, 0}},
    };
    for (const Step& s : steps) {
        b.TouchMoveUpdate(s.finger);
        EXPECT_EQ(Root(b), s.root) << s.what;
        EXPECT_EQ(Owned(b), Under(b)) << s.what; // always written where it stands
    }
    EXPECT_EQ(stage->m_BoxHit[0].xdata[5], 0); // the other block was never overwritten
}

// A finger beside the board, level with it: the spawn-area limit keeps the
// block's x, which brings it down over the board. It may take free cells
// there, never the cells of another block.
TEST_F(BlockDrag, BesideTheBoardAMoveCutShortByTheLimitsTakesOnlyFreeCells) {
    blockbase& obstacle = Place(Shape("obstacle", blocktest::kDot), {4, 0});
    struct Case {
        const char* what;
        glm::vec2 finger; // world point, with the root at (4, 12)
        glm::vec2 root;
        std::set<std::pair<int, int>> owned;
    };
    const Case cases[] = {
        {"onto the other block", {-5.5f, 0.5f}, {4, 12}, {}},
        {"onto a free cell above it", {-5.5f, 2.5f}, {4, 2}, {{4, 2}}},
    };
    blockbase& b = Spawn(Shape("held", blocktest::kDot), {4, 12});
    b.TouchMoveStart({4.5f, 12.5f});
    for (const Case& c : cases) {
        stage->BoxUpdate(b.m_HitCheckData, {0, 0, 0}, 0, -1);
        b.transform().SetPosition({4, 12, 0});
        b.TouchMoveUpdate(c.finger);
        EXPECT_EQ(Root(b), c.root) << c.what;
        EXPECT_EQ(Owned(b), c.owned) << c.what;
        EXPECT_EQ(Owned(obstacle), (std::set<std::pair<int, int>>{{4, 0}})) << c.what;
    }
}

// --- drop ---------------------------------------------------------------------------

class BlockDrop : public BlockBoard {};

TEST_F(BlockDrop, OverTheBoardItFallsFromTheAlignedPlace) {
    blockbase& b = Spawn(Shape("held", blocktest::kBar3), {2, 12});
    b.TouchMoveStart({2.5f, 12.5f});
    EXPECT_EQ(stage->m_MoveCounterAdd, 0);
    b.TouchMoveUpdate({2.5f, 6.5f});
    b.TouchMoveEnd();
    EXPECT_EQ(b.m_Mode, eBlockJobMode::eMODE_FREEDOWN);
    EXPECT_FALSE(b.m_TouchStartFlag);
    EXPECT_EQ(stage->m_MoveCounterAdd, stage->m_DefMoveCounterAdd);
    EXPECT_TRUE(b.m_BaseFrame->activeSelf());
    EXPECT_FALSE(b.m_SelectFrame->activeSelf());
    EXPECT_EQ(Owned(b), (Cells{{2, 6}, {3, 6}, {4, 6}}));
    tw.Frame(6 * 5 + 1);
    EXPECT_EQ(Root(b), glm::vec2(2, 0));
    EXPECT_TRUE(b.m_Stoping);
}

TEST_F(BlockDrop, ElsewhereItReturnsToTheNearestPointOfTheSpawnArea) {
    struct Case {
        glm::vec3 at;
        glm::vec2 back;
    };
    const Case cases[] = {
        {{4, 13, 0}, {4, 13}},  // inside: stays
        {{4, 10, 0}, {4, 11}},  // below the area: up to its bottom edge, aligned
        {{10, 16, 0}, {8, 14}}, // beyond the top right corner
        {{0, 13, 0}, {0, 13}},  // left of the area: its left edge, aligned
    };
    blockbase& b = Spawn(Shape("dot", blocktest::kDot), {4, 12});
    for (const Case& c : cases) {
        b.TouchMoveStart({4.5f, 12.5f});
        b.transform().SetPosition(c.at);
        b.TouchMoveEnd();
        EXPECT_EQ(Root(b), c.back) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(b.m_Mode, eBlockJobMode::eMODE_STOP);
        EXPECT_TRUE(b.scaleDownRunning() || b.m_ScaleCount == 0);
        EXPECT_FALSE(b.m_RotateTutorial->activeSelf());
    }
    tw.Frame(6);
    EXPECT_NEAR(b.m_Scale.x, b.m_StartVec.x, 1e-6f);
}

// --- quarter turn -------------------------------------------------------------------

class BlockTurn : public BlockBoard {};

TEST_F(BlockTurn, FourTurnsComeBackAndTheBoardAndPickFollowEachTurn) {
    blockbase& b = Put(Shape("ell", blocktest::kEll), {3, 4});
    const std::size_t from = engine::Sound::Requests().size();
    b.TouchMoveStart({3.5f, 4.5f});
    EXPECT_EQ(Heard(engine::Sound::Effect::Pick, from), 1);
    tw.Frame(5); // grown to full size, where the pick area covers the cells
    const Cells start = Owned(b);
    auto* pick = b.m_PickNode->GetComponent<engine::Collider2D>();
    for (int turn = 1; turn <= 4; ++turn) {
        b.TouchRotate();
        EXPECT_EQ(Owned(b), Under(b)) << turn;
        for (const auto& cell : b.m_HitCheckData.m_Positions) {
            const glm::vec3 p = cell->transform().position();
            EXPECT_TRUE(pick->OverlapPoint({p.x, p.y})) << turn;
        }
        if (turn < 4) {
            EXPECT_NE(Owned(b), start) << turn;
        }
    }
    EXPECT_EQ(b.m_Center->transform().localAngle, 0);
    EXPECT_EQ(Owned(b), start);
    EXPECT_EQ(Root(b), glm::vec2(3, 4)); // the root never moves
    EXPECT_EQ(Heard(engine::Sound::Effect::Turn, from), 4);
}

TEST_F(BlockTurn, DigitsStayUprightOverTheirCells) {
    blockbase& b = Put(Shape("ell", blocktest::kEll), {3, 4});
    b.TouchMoveStart({3.5f, 4.5f});
    tw.Frame(6); // full size
    for (int turn = 1; turn <= 3; ++turn) {
        b.TouchRotate();
        tw.Frame();
        Cells drawn;
        for (const auto& r : b.m_SpriteRenderers) {
            if (r->sprite->name != "1_frame") continue;
            const engine::Transform& t = r->gameObject().transform();
            EXPECT_NEAR(std::remainder(t.angle(), 360.0f), 0, 1e-3f) << turn;
            drawn.insert({stage->CalcIndexX(t.position().x), stage->CalcIndexY(t.position().y)});
        }
        EXPECT_EQ(drawn, Under(b)) << turn;
    }
}

TEST_F(BlockTurn, TurnThatDoesNotFitChangesNothingButTheHint) {
    blockbase& b = Place(Shape("bar", blocktest::kBar3), {2, 0});
    b.TouchMoveStart({2.5f, 0.5f});
    EXPECT_TRUE(b.m_RotateTutorial->activeSelf()); // the flag is still false
    const Cells before = Owned(b);
    const std::size_t from = engine::Sound::Requests().size();
    b.TouchRotate(); // upright it would reach below the bottom row
    EXPECT_EQ(Heard(engine::Sound::Effect::Turn, from), 0) << "a turn that does not fit makes no sound";
    EXPECT_EQ(b.m_Center->transform().localAngle, 0);
    EXPECT_EQ(Owned(b), before);
    EXPECT_FALSE(b.m_RotateTutorial->activeSelf());
    EXPECT_EQ(ParamBool(gm->GlobalParamTable(GameManager::ROTATE_TUTORIAL_FLAG)), true);
    b.TouchMoveEnd();
    // From now on picks no longer show the hint, on any block.
    blockbase& other = Spawn(Shape("dot", blocktest::kDot), {5, 12});
    other.TouchMoveStart({5.5f, 12.5f});
    EXPECT_FALSE(other.m_RotateTutorial->activeSelf());
}

TEST_F(BlockTurn, TurnIntoAnotherBlockIsRefused) {
    Put(Shape("wall", blocktest::kDot), {3, 2});
    blockbase& b = Put(Shape("bar", blocktest::kBar3), {2, 1}); // upright it would go through the wall
    b.TouchMoveStart({2.5f, 1.5f});
    const Cells before = Owned(b);
    b.TouchRotate();
    EXPECT_EQ(Owned(b), before);
    EXPECT_EQ(b.m_Center->transform().localAngle, 0);
    EXPECT_EQ(stage->m_BoxHit[2].xdata[3], 0);
}

} // namespace
