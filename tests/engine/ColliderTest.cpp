/*
 * Checks 2D colliders: whether a point lies in a turned and scaled box, which colliders a point
 * query lists and in what order, and how trigger contacts begin, last and end. Objects are placed
 * directly through their transforms. Contacts are worked out once per frame, so the trigger test
 * moves an object first, then runs frames and reads the log.
 */
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

Collider2D& BoxAt(World& w, const char* name, glm::vec3 pos, Box2 box = {}) {
    GameObject& o = w.CreateObject(name);
    o.transform().localPosition = pos;
    auto& c = o.AddComponent<Collider2D>();
    c.boxes = {box};
    return c;
}

std::vector<std::string> NamesAt(glm::vec2 p) {
    std::vector<std::string> out;
    for (Collider2D* c : Physics2D::OverlapPointAll(p))
        out.push_back(c->gameObject().name);
    return out;
}

// Writes the trigger calls its object hears, with the other object's name and the frame.
struct ContactLog : Component {
    // Has to be set before the first contact, since Note writes through it without a check. The
    // vector belongs to the test, and both objects share it, so the log also shows the order
    // between them.
    std::vector<std::string>* out = nullptr;
    void Note(const char* what, Collider2D& other) {
        out->push_back(gameObject().name + " " + what + " " + other.gameObject().name + "@" +
                       std::to_string(Time::frameCount()));
    }
    void OnTriggerEnter2D(Collider2D& o) override { Note("enter", o); }
    void OnTriggerStay2D(Collider2D& o) override { Note("stay", o); }
    void OnTriggerExit2D(Collider2D& o) override { Note("exit", o); }
};

} // namespace

TEST(Collider, PointQueryFollowsRotationAndScale) {
    engine::testing::TestWorld tw;
    // A unit box reaching from x 0 to 1 locally, stretched twice along x and turned
    // a quarter: in the world it stands from y 4 to 6 and from x 2.5 to 3.5.
    Collider2D& c = BoxAt(tw.world, "turned", {3, 4, 0}, Box2{{0.5f, 0}, {1, 1}});
    c.transform().localScale = {2, 1, 1};
    c.transform().localAngle = 90;
    struct Case {
        glm::vec2 point;
        bool hit;
    };
    // Without the turn the box would span x 3 to 5 and y 3.5 to 4.5, so (3, 5.9) and (2.6, 5)
    // would miss. The other points lie just beyond an edge or just inside a corner.
    const Case cases[] = {{{3, 5.9f}, true},  {{3, 6.1f}, false}, {{2.6f, 5}, true},
                          {{3.6f, 5}, false}, {{3, 3.9f}, false}, {{3.45f, 4.05f}, true}};
    for (const Case& k : cases)
        EXPECT_EQ(c.OverlapPoint(k.point), k.hit) << k.point.x << "," << k.point.y;
}

TEST(Collider, OverlapPointAllListsLiveCollidersInCreationOrder) {
    engine::testing::TestWorld tw;
    BoxAt(tw.world, "a", {0, 0, 0});
    Collider2D& hidden = BoxAt(tw.world, "hidden", {0, 0, 0});
    Collider2D& off = BoxAt(tw.world, "off", {0, 0, 0});
    GameObject& parent = tw.world.CreateObject("parent");
    parent.transform().localScale = {3, 3, 1};
    GameObject& child = tw.world.CreateObject("child", parent.ref());
    child.AddComponent<Collider2D>();
    Collider2D& flat = BoxAt(tw.world, "flat", {0, 0, 0});
    hidden.gameObject().SetActive(false);
    off.SetEnabled(false);
    flat.transform().localScale = {0, 1, 1}; // shrunk to nothing: no longer under any point

    // The hidden object, the disabled collider and the flat one are left out, although all of them
    // sit at the origin.
    EXPECT_EQ(NamesAt({0.2f, 0.2f}), (std::vector<std::string>{"a", "child"}));
    // The child takes on its parent's scale of 3, so it reaches this point while the unscaled "a"
    // does not.
    EXPECT_EQ(NamesAt({1.2f, -1.2f}), (std::vector<std::string>{"child"}));
    EXPECT_TRUE(NamesAt({5, 5}).empty());
}

TEST(Collider, CreationOrderHoldsForCollidersWokenLate) {
    engine::testing::TestWorld tw;
    GameObject& early = tw.world.CreateObject("early");
    early.SetActive(false);
    early.AddComponent<Collider2D>(); // wakes only when shown, after "late"
    BoxAt(tw.world, "late", {0, 0, 0});
    early.SetActive(true);
    // The list follows the creation of the colliders and not their waking, so hiding and showing
    // an object leaves its place unchanged.
    EXPECT_EQ(NamesAt({0, 0}), (std::vector<std::string>{"early", "late"}));
}

TEST(Collider, TriggerContactsEnterStayAndExit) {
    engine::testing::TestWorld tw;
    std::vector<std::string> log;
    Collider2D& zone = BoxAt(tw.world, "zone", {0, 0, 0}, Box2{{0, 0}, {2, 2}});
    // Only the zone is a trigger, yet both sides of a contact are told about it.
    zone.isTrigger = true;
    zone.gameObject().AddComponent<ContactLog>().out = &log;
    Collider2D& body = BoxAt(tw.world, "body", {5, 0, 0});
    body.gameObject().AddComponent<ContactLog>().out = &log;
    BoxAt(tw.world, "far", {-9, 0, 0});

    tw.Frame();
    EXPECT_TRUE(log.empty());
    // The zone reaches to x 1 and the body, half a unit to each side, begins at 0.9, so they
    // overlap by 0.1.
    body.transform().localPosition = {1.4f, 0, 0}; // edges overlap
    tw.Frame(2);
    body.transform().localPosition = {5, 0, 0};
    tw.Frame(2);
    // Frame 2 enters, frame 3 stays and frame 4 exits; frame 5 adds nothing, because an exit is
    // told once. The object "far" never appears.
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter body@2", "body enter zone@2", "zone stay body@3",
                                             "body stay zone@3", "zone exit body@4", "body exit zone@4"}));
    log.clear();
    body.transform().localPosition = {0, 0, 0};
    tw.Frame();
    // Hiding an object ends its contacts on the next frame, and the hidden body itself still hears
    // the exit.
    body.gameObject().SetActive(false);
    tw.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter body@6", "body enter zone@6", "zone exit body@7",
                                             "body exit zone@7"}));
}
