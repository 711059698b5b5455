/*
 * Checks the depth-first listing of descendants and the lookup by name against one small tree,
 * which the fixture builds in its own world for each test. The tests call the static helpers on
 * nodes of that tree, and Names turns the returned references into strings so that order and
 * repeated names compare directly. The inactive branch shows what the second argument of
 * GetChildren changes.
 */
#include "lib/util/NodeExtensions.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

using VaroLib::ComponentsExtensions;
using VaroLib::NodeExtensions;

namespace {

std::vector<std::string> Names(const std::vector<engine::GameObjectRef>& objects) {
    std::vector<std::string> out;
    for (const auto& o : objects)
        out.push_back(o->name);
    return out;
}

// Root
//   A
//     C
//       B   (a second "B", deeper, earlier in depth-first order)
//   B
//   Hidden (inactive)
//     D
class NodeTree : public ::testing::Test {
  protected:
    NodeTree() {
        engine::World& w = tw.world;
        root = w.CreateObject("Root").ref();
        a = w.CreateObject("A", root).ref();
        c = w.CreateObject("C", a).ref();
        deepB = w.CreateObject("B", c).ref();
        // This shallow B has to come after A among Root's children: a depth-first walk then meets
        // deepB first, while a breadth-first one would meet b.
        b = w.CreateObject("B", root).ref();
        hidden = w.CreateObject("Hidden", root).ref();
        // D is never switched off itself, so leaving it out shows that an inactive parent hides
        // its descendants too.
        w.CreateObject("D", hidden);
        hidden->SetActive(false);
    }
    engine::testing::TestWorld tw;
    engine::GameObjectRef root, a, b, c, deepB, hidden;
};

struct Marker : engine::Component {};

} // namespace

TEST_F(NodeTree, ChildrenAreEveryDescendantDepthFirstWithoutSelf) {
    EXPECT_EQ(Names(NodeExtensions::GetChildren(*root)), (std::vector<std::string>{"A", "C", "B", "B"}));
    EXPECT_EQ(Names(NodeExtensions::GetChildren(*root, true)),
              (std::vector<std::string>{"A", "C", "B", "B", "Hidden", "D"}));
    EXPECT_TRUE(NodeExtensions::GetChildren(*hidden).empty()); // inactive itself: nothing takes part
    EXPECT_EQ(Names(NodeExtensions::GetChildren(*hidden, true)), (std::vector<std::string>{"D"}));
    EXPECT_TRUE(NodeExtensions::GetChildren(*deepB).empty());
}

TEST_F(NodeTree, GetChildFindsTheFirstActiveMatchExactly) {
    EXPECT_EQ(NodeExtensions::GetChild(*root, "B"), deepB);
    EXPECT_FALSE(NodeExtensions::GetChild(*root, "D")); // under an inactive object
    EXPECT_FALSE(NodeExtensions::GetChild(*root, "b"));
    EXPECT_FALSE(NodeExtensions::GetChild(*root, "Root"));
    // Switching off C takes deepB with it, so the same search now goes on to the B directly under
    // Root.
    c->SetActive(false);
    EXPECT_EQ(NodeExtensions::GetChild(*root, "B"), b);
}

TEST_F(NodeTree, ComponentStartsFromItsObject) {
    auto& marker = a->AddComponent<Marker>();
    EXPECT_EQ(Names(ComponentsExtensions::GetChildren(marker)), (std::vector<std::string>{"C", "B"}));
}
