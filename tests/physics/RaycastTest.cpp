// 3D picking: rays from cameras through screen points, hits nearest first with
// their point, collider and texture coordinate, and 3D trigger enter calls.
#include "engine/core/Log.h"
#include "engine/physics/Physics3D.h"
#include "tests/input/PickFixture.h"

#include <glm/geometric.hpp>
#include <limits>
#include <vector>

using namespace engine;
using pick_test::PickTest;
using pick_test::Screen;

namespace {
// Checks ray picking and trigger contacts against shapes whose hits can be worked out by hand.
// Most picking tests turn a screen point into a ray through the fixture's camera, cast it and
// compare the hit objects' names, points and texture coordinates; the triangle cases call one mesh
// directly with ready-made rays. Names keeps the order of the hits, so comparing its result also
// checks the sorting. The trigger tests move colliders between frames and read a log that a small
// component fills when a contact begins.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits)
        out.push_back(h.collider->gameObject().name);
    return out;
}
} // namespace

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class Raycast : public PickTest {};

TEST_F(Raycast, ReportsEveryHitNearestFirstWithPointAndTextureCoordinate) {
    // The three are created out of depth order, so the nearest-first result can't come from
    // creation order.
    Plane("back", {0, 0, 5}, 8);
    Box("front", {1, 1, 0}, {2, 2, 2});
    Plane("middle", {0, 0, 2}, 8);
    const Ray ray = Physics3D::ScreenPointToRay(*camera, Screen(1, 1));
    EXPECT_NEAR(ray.origin.x, 1, 1e-5f);
    EXPECT_NEAR(ray.origin.z, -10, 1e-5f);
    // From z -10 the distances are 9 to the box's front face at z -1, 12 to the middle plane and
    // 15 to the back one. A length of 100 takes them all in, while 14 below loses the last.
    const auto hits = Physics3D::RaycastAll(ray, 100);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"front", "middle", "back"}));
    EXPECT_NEAR(hits[0].distance, 9, 1e-5f);
    EXPECT_NEAR(hits[0].point.z, -1, 1e-5f);
    EXPECT_FALSE(hits[0].hasTextureCoord);
    // (1, 1) on an 8-unit quad centred at the origin: u = v = (1 + 4) / 8.
    EXPECT_TRUE(hits[1].hasTextureCoord);
    EXPECT_NEAR(hits[1].textureCoord.x, 0.625f, 1e-5f);
    EXPECT_NEAR(hits[1].textureCoord.y, 0.625f, 1e-5f);
    EXPECT_NEAR(hits[2].point.z, 5, 1e-5f);
    // The length cuts the far plane off; the ignore layer and hidden objects are skipped.
    EXPECT_EQ(Names(Physics3D::RaycastAll(ray, 14)), (std::vector<std::string>{"front", "middle"}));
}

TEST_F(Raycast, SkipsHiddenDisabledAndIgnoredObjectsAndMissesBesideTheShape) {
    auto& a = Plane("a", {0, 0, 0}, 2);
    auto& b = Plane("b", {0, 0, 1}, 2);
    auto& c = Plane("c", {0, 0, 2}, 2);
    // The farthest plane is the only one left usable. The three in front of it are each ruled out
    // in a different way: inactive object, disabled collider, ignored layer.
    Plane("d", {0, 0, 3}, 2);
    a.gameObject().SetActive(false);
    b.SetEnabled(false);
    c.gameObject().layer = kIgnoreRaycastLayer;
    EXPECT_EQ(Names(Physics3D::RaycastAll(Physics3D::ScreenPointToRay(*camera, Screen(0.5f, 0.5f)))),
              (std::vector<std::string>{"d"}));
    // The planes reach 1 unit from the centre, so 1.2 passes just beside them.
    EXPECT_TRUE(Physics3D::RaycastAll(Physics3D::ScreenPointToRay(*camera, Screen(1.2f, 0))).empty());
    RaycastHit hit;
    EXPECT_FALSE(Physics3D::Raycast(Physics3D::ScreenPointToRay(*camera, Screen(3, 3)), hit));
}

TEST_F(Raycast, ARayWithABrokenOriginOrDirectionHitsNothing) {
    Box("box", {0, 0, 0}, {2, 2, 2});
    Plane("plane", {0, 0, 1}, 2);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Ray good{{0, 0, -10}, {0, 0, 1}};
    // Shows that both shapes are in the ray's way, so an empty result below is due to the broken
    // values.
    ASSERT_EQ(Physics3D::RaycastAll(good).size(), 2u);
    // NaN compares false with everything, so a range check that only rejects what is too small or
    // too large would let it through. The zero direction starts inside the box, where a check of
    // the bounds alone would report a hit.
    const Ray broken[] = {
        {{nan, 0, -10}, {0, 0, 1}},  {{0, inf, -10}, {0, 0, 1}},
        {{0, 0, -10}, {nan, 0, 1}},  {{0, 0, -10}, {0, 0, nan}},
        {{0, 0, -10}, {0, -inf, 1}}, {{0, 0, 0}, {0, 0, 0}}}; // from inside the box, pointing nowhere
    for (const Ray& ray : broken)
        EXPECT_TRUE(Physics3D::RaycastAll(ray).empty())
            << "origin " << ray.origin.x << "," << ray.origin.y << "," << ray.origin.z << " direction "
            << ray.direction.x << "," << ray.direction.y << "," << ray.direction.z;
    // A NaN length has to give no hits either, even with a good ray.
    EXPECT_TRUE(Physics3D::RaycastAll(good, nan).empty());
}

TEST_F(Raycast, FollowsTheObjectsTurnAndScale) {
    auto& plane = Plane("turned", {2, 0, 0}, 2);
    plane.transform().localAngle = 90;
    // The scale acts on local x, which the turn lays along world y. The quad then covers x 1 to 3
    // and y -2 to 2.
    plane.transform().localScale = {2, 1, 1}; // 4 units tall after the turn, 2 wide
    RaycastHit hit;
    // At y 1.5 this point would be missed without the turn, which would leave the quad only 1 unit
    // tall on each side.
    ASSERT_TRUE(Physics3D::Raycast(Physics3D::ScreenPointToRay(*camera, Screen(2, 1.5f)), hit));
    // Local x runs along world y: u grows upward, v grows to the left.
    EXPECT_NEAR(hit.textureCoord.x, 0.5f + 1.5f / 4, 1e-5f);
    EXPECT_NEAR(hit.textureCoord.y, 0.5f, 1e-5f);
    // Without the turn the quad would reach x = 4 and be hit here.
    EXPECT_FALSE(Physics3D::Raycast(Physics3D::ScreenPointToRay(*camera, Screen(3.5f, 0)), hit));
}

TEST_F(Raycast, PerspectiveCameraSpreadsRaysFromTheEye) {
    camera->orthographic = false;
    camera->fieldOfView = 90; // at depth 10 the view is 20 units tall
    Plane("wall", {0, 0, 0}, 20);
    const Ray centre = Physics3D::ScreenPointToRay(*camera, {100, 100});
    // In perspective the rays start at the eye itself, unlike the orthographic ones, whose origin
    // moves with the screen point.
    EXPECT_EQ(centre.origin, glm::vec3(0, 0, -10));
    RaycastHit hit;
    // Ten pixels are one unit at depth 10, so 50 right and 100 up of the middle is (5, 10). That
    // lies exactly on the wall's top edge, which still counts as a hit with v = 1.
    ASSERT_TRUE(Physics3D::Raycast(Physics3D::ScreenPointToRay(*camera, {150, 200}), hit));
    EXPECT_NEAR(hit.point.x, 5, 1e-4f);
    EXPECT_NEAR(hit.point.y, 10, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-5f);
    EXPECT_NEAR(hit.textureCoord.y, 1.0f, 1e-5f);
    // Projecting the hit back must return the pixel the ray came from, which ties the two
    // conversions together.
    const glm::vec3 back = camera->WorldToScreenPoint(hit.point);
    EXPECT_NEAR(back.x, 150, 1e-3f);
    EXPECT_NEAR(back.y, 200, 1e-3f);
}

namespace {
// Writes one entry per call as own name, other name and frame, such as "trigger<mover@3". The log
// pointer must be set before a contact can begin, since it is used without a check.
struct EnterLog : Component {
    std::vector<std::string>* out = nullptr;
    void OnTriggerEnter(Collider3D& other) override {
        out->push_back(gameObject().name + "<" + other.gameObject().name + "@" +
                       std::to_string(Time::frameCount()));
    }
};
} // namespace

TEST_F(Raycast, TriggerEnterIsCalledOnceWhenAContactBeginsOnBothObjects) {
    std::vector<std::string> log;
    auto& trigger = Box("trigger", {0, 0, 0}, {2, 2, 2});
    trigger.isTrigger = true;
    trigger.gameObject().AddComponent<EnterLog>().out = &log;
    auto& mover = Plane("mover", {5, 0, 0}, 1);
    // The mover is not a trigger itself, but it gets the call too, because one trigger in the pair
    // is enough.
    mover.gameObject().AddComponent<EnterLog>().out = &log;
    tw.Frame(2);
    EXPECT_TRUE(log.empty());
    // The mover's edge is now at 0.7, inside the box, which ends at 1. The contact begins in frame
    // 3 and lasts through frame 5 without further calls.
    mover.transform().localPosition = {1.2f, 0, 0}; // its edge reaches into the box
    tw.Frame(3);
    EXPECT_EQ(log, (std::vector<std::string>{"trigger<mover@3", "mover<trigger@3"}));
    mover.transform().localPosition = {5, 0, 0};
    // The frame in between is needed for the contact to end; without it the move back would not be
    // a new one.
    tw.Frame();
    mover.transform().localPosition = {0, 0, 0};
    tw.Frame();
    EXPECT_EQ(log.size(), 4u) << "left and came back: a second enter";
}

namespace {
// One row of the mesh trigger table: how the mesh is built and placed, where the trigger box
// stands, and whether an enter call is due.
struct MeshTriggerCase {
    const char* what;
    bool quad;   // a thin 4 x 0.4 quad, else a mesh without vertices
    float angle; // the mesh's turn about z
    glm::vec3 meshAt, triggerAt;
    bool entered;
};

// GoogleTest finds this function by the argument's type and prints the description instead of the
// raw bytes of the struct.
void PrintTo(const MeshTriggerCase& c, std::ostream* os) {
    *os << c.what;
}
} // namespace

// The parameter interface is mixed in on its own because PickTest already derives from the test
// base class.
class MeshTrigger : public PickTest, public ::testing::WithParamInterface<MeshTriggerCase> {};

TEST_P(MeshTrigger, CoversItsTurnedQuadAndNothingWithoutVertices) {
    const MeshTriggerCase& c = GetParam();
    std::vector<std::string> log;
    auto& trigger = Box("trigger", c.triggerAt, {0.6f, 0.6f, 2});
    trigger.isTrigger = true;
    trigger.gameObject().AddComponent<EnterLog>().out = &log;
    auto& mesh = tw.world.CreateObject("mesh").AddComponent<MeshCollider>();
    // Otherwise the collider is left as created, with no vertices, and must touch nothing.
    if (c.quad) mesh.SetQuad({4, 0.4f});
    mesh.transform().localPosition = c.meshAt;
    mesh.transform().localAngle = c.angle;
    tw.Frame();
    EXPECT_EQ(!log.empty(), c.entered) << c.what;
}

// The trigger reaches 0.3 from its centre in x and y. In the first case it starts at x 1.5 and the
// bar ends at 2, so they meet; in the second it starts at y 0.3 while the bar's top is at 0.2. The
// index serves as the test name because the descriptions contain spaces, which GoogleTest does not
// accept in names.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshTrigger,
    ::testing::Values(
        MeshTriggerCase{"upright quad reaching into the trigger", true, 0, {0, 0, 0}, {1.8f, 0, 0}, true},
        MeshTriggerCase{"upright quad below the trigger", true, 0, {0, 0, 0}, {1.8f, 0.6f, 0}, false},
        // At 45 degrees the quad's upright bounds would reach (1, -1), its bar does not.
        MeshTriggerCase{"turned quad along its bar", true, 45, {0, 0, 0}, {1, 1, 0}, true},
        MeshTriggerCase{"turned quad beside its bar", true, 45, {0, 0, 0}, {1, -1, 0}, false},
        MeshTriggerCase{"no vertices: not even at the origin", false, 0, {3, 3, 0}, {0, 0, 0}, false},
        MeshTriggerCase{"no vertices: not where the object is", false, 0, {3, 3, 0}, {3, 3, 0}, false}),
    [](const auto& info) { return std::to_string(info.index); });

namespace {
// One mesh with its placement and a ray given in world space. The distance is compared only when a
// hit is expected.
struct TriangleCase {
    const char* what;
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;
    glm::vec3 at;
    float angle;
    glm::vec3 scale;
    Ray ray;
    bool hit;
    float distance; // when hit
};
} // namespace

TEST_F(Raycast, TrianglesAreHitByTheirOwnSizeAndNeverWithoutArea) {
    const auto quad = [](float w) {
        return std::vector<glm::vec3>{
            {-w / 2, -w / 2, 0}, {w / 2, -w / 2, 0}, {w / 2, w / 2, 0}, {-w / 2, w / 2, 0}};
    };
    // Both triangles share the diagonal from corner 0 to corner 2. The straight ray passes through
    // the centre and so exactly along that seam, where it must not slip between them.
    const std::vector<int> two = {0, 1, 2, 0, 2, 3};
    const Ray straight{{0, 0, -10}, {0, 0, 1}};
    // A triangle's cross product shrinks with the square of its size: about 1e-12 for a quad 1e-6
    // wide, 1e10 for one 1e5 wide. A fixed limit for "no area" would drop the small ones, so size
    // alone must not decide.
    const TriangleCase cases[] = {
        // Two corners the same, placed where a fixed tolerance once let a ray through it.
        {"zero area, turned and mirrored",
         {{0, 0, 0},
          {0.101896405f, -0.568699479f, 0.490668893f},
          {0.832887411f, 0.33846581f, -0.0756949782f}},
         {2, 1, 1},
         {-8.49521446f, -2.87661171f, 0.210929871f},
         90,
         {-2.55080462f, 2.55080462f, 1.67093086f},
         {{-10.4079638f, 6.34179878f, -3.11797905f}, {0.212601945f, -0.91799283f, 0.33479777f}},
         false,
         0},
        {"zero area, corners on one line",
         {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}},
         {0, 1, 2},
         {},
         0,
         {1, 1, 1},
         {{1, 1, -10}, {0, 0, 1}},
         false,
         0},
        {"a quad 2e-4 wide", quad(2e-4f), two, {}, 0, {1, 1, 1}, straight, true, 10},
        {"a quad 1e-6 wide", quad(1e-6f), two, {}, 0, {1, 1, 1}, straight, true, 10},
        {"a quad scaled to 1e-5 wide", quad(1), two, {}, 0, {1e-5f, 1e-5f, 1}, straight, true, 10},
        {"a quad 1e5 wide", quad(1e5f), two, {}, 0, {1, 1, 1}, {{3e4f, -2e4f, -10}, {0, 0, 1}}, true, 10},
        {"beside a small quad", quad(2e-4f), two, {}, 0, {1, 1, 1}, {{2e-4f, 0, -10}, {0, 0, 1}}, false, 0},
        {"seen edge-on", quad(2), two, {}, 0, {1, 1, 1}, {{-5, 0, 0}, {1, 0, 0}}, false, 0},
        {"behind the ray", quad(2), two, {0, 0, -20}, 0, {1, 1, 1}, straight, false, 0},
    };
    for (const TriangleCase& c : cases) {
        auto& o = tw.world.CreateObject(c.what);
        o.transform().localPosition = c.at;
        o.transform().localAngle = c.angle;
        o.transform().localScale = c.scale;
        auto& mesh = o.AddComponent<MeshCollider>();
        mesh.vertices = c.vertices;
        mesh.triangles = c.triangles;
        RaycastHit hit;
        // Asks this one collider directly, so meshes from other rows can't affect the result.
        EXPECT_EQ(mesh.Raycast(c.ray, 100, hit), c.hit) << c.what << ": distance " << hit.distance;
        if (c.hit) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
        }
        o.SetActive(false);
    }
}

TEST_F(Raycast, ACameraTurnedAboutItsViewAxisTurnsItsRays) {
    // A point right of the screen's middle, seen by a camera turned counter-clockwise,
    // lies that much turned about the camera's place (here, x = 0, y = 0).
    Plane("wall", {0, 0, 0}, 100);
    struct Case {
        bool orthographic;
        float angle;
        glm::vec2 want;
    };
    // Orthographic: 20 pixels per unit; perspective with 90 degrees: 10 pixels per unit at depth 10.
    const Case cases[] = {
        {true, 0, {2, 0}},  {true, 90, {0, 2}},  {true, 180, {-2, 0}},  {true, -30, {1.7320508f, -1}},
        {false, 0, {4, 0}}, {false, 90, {0, 4}}, {false, 180, {-4, 0}}, {false, -30, {3.4641016f, -2}},
    };
    for (const Case& c : cases) {
        camera->orthographic = c.orthographic;
        camera->fieldOfView = 90;
        // The angle is assigned, not added, so each case starts afresh whatever the one before it
        // set.
        camera->transform().localAngle = c.angle;
        RaycastHit hit;
        ASSERT_TRUE(Physics3D::Raycast(Physics3D::ScreenPointToRay(*camera, {140, 100}), hit)) << c.angle;
        EXPECT_NEAR(hit.point.x, c.want.x, 1e-4f)
            << (c.orthographic ? "orthographic " : "perspective ") << c.angle;
        EXPECT_NEAR(hit.point.y, c.want.y, 1e-4f)
            << (c.orthographic ? "orthographic " : "perspective ") << c.angle;
    }
}
