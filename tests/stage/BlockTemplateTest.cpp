// The block templates built from blocks.json: where cells stand, what the
// scale nodes carry, the weight read from the outline sprite, the animations.
#include "BlockFixture.h"

#include "content/Content.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "lib/util/NodeExtensions.h"

#include <cmath>

namespace {

using blocktest::BlockBoard;

bool OnHalfUnit(float v) {
    return std::abs(v - std::floor(v) - 0.5f) < 1e-4f;
}

bool IsAncestor(const engine::GameObjectRef& maybeAncestor, engine::GameObjectRef node) {
    for (node = node->transform().parent(); node; node = node->transform().parent())
        if (node == maybeAncestor) return true;
    return false;
}

TEST(BlockCenter, WholePointOrCellCentre) {
    struct Case {
        std::vector<glm::ivec2> cells;
        glm::vec2 center;
    };
    const Case cases[] = {
        {{{0, 0}}, {0.5f, 0.5f}},                         // one cell: its centre
        {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {1, 1}},       // square: its middle corner
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {1.5f, 0.5f}}, // bar of four: a middle cell
        {{{0, 0}, {1, 0}, {2, 0}, {0, 1}}, {1.5f, 0.5f}}, // L: whole x and half y mixed
        {{{-1, -1}, {0, -1}, {-1, 0}, {0, 0}}, {0, 0}},   // negative offsets
    };
    for (const Case& c : cases)
        EXPECT_EQ(content::BlockCenterOffset(c.cells), c.center);
}

class ShippedTemplates : public BlockBoard {};

TEST_F(ShippedTemplates, CellsStandOnHalfUnitsAtEveryQuarterTurn) {
    const auto files = content::LoadStageFiles(content::ContentDir());
    for (const content::BlockData& data : files.blocks) {
        SCOPED_TRACE(data.id);
        blockbase& b = Spawn(data, {3, 12});
        ASSERT_EQ(b.m_HitCheckData.m_Positions.size(), data.cells.size());
        for (int turn = 0; turn <= 4; ++turn) {
            for (const auto& cell : b.m_HitCheckData.m_Positions) {
                EXPECT_EQ(cell->tag, "BlockHit");
                EXPECT_EQ(cell->transform().parent(), b.m_Center); // the board turns cells about their parent
                const glm::vec3 p = cell->transform().position();
                EXPECT_TRUE(OnHalfUnit(p.x) && OnHalfUnit(p.y))
                    << "turn " << turn << ": " << p.x << ", " << p.y;
            }
            b.m_Center->transform().localAngle += 90;
        }
        b.m_Center->transform().localAngle = 0;
        // Before any turn the cells sit where the data puts them.
        std::set<std::pair<int, int>> expected;
        for (glm::ivec2 c : data.cells)
            expected.insert({3 + c.x, 12 + c.y});
        EXPECT_EQ(Under(b), expected);
    }
}

TEST_F(ShippedTemplates, WeightOutlinesMarkersAndScaleNodes) {
    const auto files = content::LoadStageFiles(content::ContentDir());
    for (const content::BlockData& data : files.blocks) {
        SCOPED_TRACE(data.id);
        blockbase& b = Spawn(data, {2, 12});
        // The weight comes from the outline's sprite name.
        auto* frame = b.m_BaseFrame->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(frame && frame->sprite);
        EXPECT_EQ(frame->sprite->name.rfind(data.weight + "_", 0), 0u) << frame->sprite->name;
        EXPECT_EQ(b.m_Weight, data.weight);
        // First-frame state: normal outline, markers and hint hidden, small size.
        EXPECT_TRUE(b.m_BaseFrame->activeSelf());
        EXPECT_FALSE(b.m_SelectFrame->activeSelf());
        EXPECT_FALSE(b.m_warning->activeSelf());
        EXPECT_FALSE(b.m_danger->activeSelf());
        EXPECT_FALSE(b.m_RotateTutorial->activeSelf());
        EXPECT_EQ(b.m_Animator->currentState(), "item_stop");
        // Held, every cell keeps its weight picture under the highlight.
        int bodies = 0, highlights = 0;
        std::vector<engine::GameObjectRef> selectNodes =
            VaroLib::NodeExtensions::GetChildren(*b.m_SelectFrame, true);
        selectNodes.push_back(b.m_SelectFrame);
        for (const auto& node : selectNodes)
            for (auto* r : node->GetComponents<engine::SpriteRenderer>()) {
                if (r->sprite->name == data.weight + "_frame") ++bodies;
                if (r->sprite->name == "select_frame") ++highlights;
            }
        EXPECT_EQ(bodies, int(data.cells.size()));
        EXPECT_EQ(highlights, int(data.cells.size()));
        // Scale nodes carry sprites and the pick area only: never the pivot, never a cell.
        ASSERT_FALSE(b.m_ScaleObjects.empty());
        EXPECT_LT(b.m_StartVec.x, 0.5f) << "waiting blocks are small enough to lie side by side";
        for (const auto& node : b.m_ScaleObjects) {
            EXPECT_EQ(node->transform().localScale, b.m_StartVec);
            EXPECT_FALSE(node == b.m_Center || IsAncestor(node, b.m_Center));
            for (const auto& cell : b.m_HitCheckData.m_Positions)
                EXPECT_FALSE(IsAncestor(node, cell));
        }
        // The pick collider sits on a direct child of the root and covers the
        // cells as they are drawn: small while waiting, every cell at full size.
        auto* pick = b.m_PickNode->GetComponent<engine::Collider2D>();
        ASSERT_NE(pick, nullptr);
        EXPECT_EQ(b.m_PickNode->tag, "Block");
        EXPECT_EQ(b.m_PickNode->transform().parent(), b.gameObjectRef());
        std::vector<engine::GameObjectRef> drawn = VaroLib::NodeExtensions::GetChildren(*b.m_BaseFrame, true);
        drawn.push_back(b.m_BaseFrame);
        for (const auto& node : drawn) {
            if (!node->GetComponent<engine::SpriteRenderer>()) continue;
            const glm::vec3 p = node->transform().position();
            EXPECT_TRUE(pick->OverlapPoint({p.x, p.y})) << "drawn cell at " << p.x << ", " << p.y;
        }
        b.m_Scale = {1, 1, 1};
        tw.Frame();
        for (const auto& cell : b.m_HitCheckData.m_Positions) {
            const glm::vec3 p = cell->transform().position();
            EXPECT_TRUE(pick->OverlapPoint({p.x, p.y}));
        }
    }
    EXPECT_FALSE(tw.Logged("not Setup Mother Script"));
}

TEST_F(ShippedTemplates, DamageAnimationLoopsAndCallsTheBlockOncePerLoop) {
    blockbase& b = Spawn(blocktest::Shape("bar", blocktest::kBar3), {2, 12});
    const auto& clips = b.m_Animator->clips;
    auto damage = std::find_if(clips.begin(), clips.end(), [](auto& c) { return c.name == "item_damage"; });
    ASSERT_NE(damage, clips.end());
    EXPECT_TRUE(damage->loop);
    EXPECT_NEAR(damage->length, 0.5f, 0.1f);
    ASSERT_EQ(damage->events.size(), 1u);
    EXPECT_EQ(damage->events[0].method, "DamegeLoop");

    // It visibly moves the look while it plays and puts it back on "item_stop".
    b.m_Animator->Play("item_damage");
    tw.Frame(7);
    EXPECT_NE(b.m_ScaleObjects[0]->transform().localPosition.x, 0.0f);
    b.m_Animator->Play("item_stop");
    EXPECT_EQ(b.m_ScaleObjects[0]->transform().localPosition, glm::vec3(0, 0, 0));
    // The block's cells never move with the shake.
    std::set<std::pair<int, int>> expected{{2, 12}, {3, 12}, {4, 12}};
    EXPECT_EQ(Under(b), expected);
}

TEST_F(ShippedTemplates, SameCellTwiceCountsOnce) {
    content::BlockData data = blocktest::Shape("twin", blocktest::kBar3);
    engine::Template base = content::BlockTemplate(data);
    // A template with an extra cell node on top of the first one.
    engine::Template twin{"twin", [base](engine::World& w) -> engine::GameObject& {
                              engine::GameObject& root = base.build(w);
                              auto* b = root.GetComponent<blockbase>();
                              engine::GameObject& extra = w.CreateObject("Extra", b->m_Center);
                              extra.tag = "BlockHit";
                              extra.transform().localPosition =
                                  b->m_Center->transform().GetChild(0)->transform().localPosition;
                              return root;
                          }};
    engine::GameObjectRef obj = engine::Instantiate(twin);
    tw.Frame();
    EXPECT_EQ(obj->GetComponent<blockbase>()->m_HitCheckData.m_Positions.size(), 3u);
}

TEST(ChildBlockCheck, MissingMotherIsLogged) {
    engine::testing::TestWorld tw;
    engine::GameObject& node = tw.world.CreateObject("Node");
    node.AddComponent<ChildBlock>();
    tw.Frame();
    EXPECT_EQ(tw.LogCount("not Setup Mother Script"), 1);
}

} // namespace
