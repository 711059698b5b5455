// TapScreen, CursorControl, RayTouchControl and test, driven by real pointer
// events through the gestures.
#include "engine/core/Log.h"
#include "engine/input/FlickGesture.h"
#include "engine/input/PressGesture.h"
#include "engine/input/ReleaseGesture.h"
#include "engine/input/ScreenTransformGesture.h"
#include "engine/physics/Physics3D.h"
#include "engine/render/UI.h"
#include "game/input/CursorControl.h"
#include "game/input/RayTouchControl.h"
#include "game/input/TapScreen.h"
#include "game/input/test.h"
#include "tests/input/PickFixture.h"

using namespace engine;
using pick_test::PickTest;
using pick_test::Screen;

// Plays pointer events into small scenes and checks what the game components do with them. The tap
// and cursor fixtures hand their component its gestures and then switch it off and on, because
// handlers are subscribed on enabling. Down, Move and Up take effect in the next Frame: there the
// gestures raise their events, the cursor follows its drag and shifts the ray's screen point, and
// the ray-touch object casts from that point and moves to the hit. Checks on pointer input
// therefore come after a Frame.
class TapScreenTest : public PickTest {
  protected:
    TapScreen& Build(bool withTransform) {
        GameObject& pad = Plane("pad", {0, 0, 0}, 4).gameObject();
        auto& tap = tw.world.CreateObject("lamp").AddComponent<TapScreen>();
        tap.m_PressGesture = &pad.AddComponent<PressGesture>();
        tap.m_ReleaseGesture = &pad.AddComponent<ReleaseGesture>();
        tap.m_FlickGestures = &pad.AddComponent<FlickGesture>();
        if (withTransform) tap.m_TransformGesture = &pad.AddComponent<ScreenTransformGesture>();
        tap.SetEnabled(false); // subscribe now that the gestures are set, as a scene load would
        tap.SetEnabled(true);
        return tap;
    }
};

TEST_F(TapScreenTest, PressSetsTheFlagReleaseClearsItAndADragChangesNothing) {
    // The transform gesture is attached here so that the drag really reaches its handlers; the
    // flag must survive them.
    TapScreen& tap = Build(true);
    tw.Down(0, Screen(0, 0));
    tw.Frame();
    EXPECT_TRUE(tap.m_Tapped);
    tw.Move(0, Screen(1, 1));
    tw.Frame();
    EXPECT_TRUE(tap.m_Tapped) << "the transform handlers do nothing";
    tw.Up(0);
    tw.Frame();
    EXPECT_FALSE(tap.m_Tapped);
}

TEST_F(TapScreenTest, DisabledWhilePressedKeepsTheFlagUntilTheNextReleaseAfterEnabling) {
    TapScreen& tap = Build(false);
    tw.Down(0, Screen(0, 0));
    tw.Frame();
    // Disabling drops the subscriptions, so the release of pointer 0 below is not heard and the
    // flag stays set.
    tap.SetEnabled(false);
    tw.Up(0);
    tw.Frame();
    EXPECT_TRUE(tap.m_Tapped);
    tap.SetEnabled(true);
    // Enabling alone does not reset the flag. It takes a complete new touch, whose release finds
    // the handler subscribed again.
    tw.Down(1, Screen(0, 0));
    tw.Frame();
    tw.Up(1);
    tw.Frame();
    EXPECT_FALSE(tap.m_Tapped);
}

// A UI cursor knob with its drag gesture, steering a ray-touch marker.
class CursorTest : public PickTest {
  protected:
    CursorTest() {
        auto& canvas = tw.world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        auto& knob = tw.world.CreateObject("Cursor", canvas.ref());
        knob.AddComponent<UIRect>().size = {20, 20};
        cursor = &knob.AddComponent<CursorControl>();
        cursor->m_ScreenTransformGesture = &knob.AddComponent<ScreenTransformGesture>();
        auto& marker = tw.world.CreateObject("Marker");
        // Rays skip this layer, so the marker can never be the thing its own ray lands on.
        marker.layer = kIgnoreRaycastLayer;
        ray = &marker.AddComponent<RayTouchControl>();
        cursor->m_Parts = ray;
        // The gesture was assigned after the component was added, so the cursor is enabled again
        // to subscribe to it.
        cursor->SetEnabled(false);
        cursor->SetEnabled(true);
        Plane("pad", {0, 0, 0}, 8);
        // Screen (100, 100) is world (0, 0), the middle of the pad, so the first frame gives the
        // ray a valid hit to start from.
        ray->m_ScreenPosition = Screen(0, 0);
        tw.Frame();
        home = cursor->transform().position();
    }
    // The knob is a UI object, so its position is already in pixels and serves directly as a
    // pointer position.
    glm::vec2 Home(float dx = 0, float dy = 0) const { return {home.x + dx, home.y + dy}; }
    CursorControl* cursor = nullptr;
    RayTouchControl* ray = nullptr;
    glm::vec3 home{};
};

// The ray's point at the start of the drag, (100, 100), plus the cursor's move of (20, -10) gives
// (120, 90), which is world (1, -0.5).
TEST_F(CursorTest, DragSteersTheScreenPointByTheCursorsMovePlusTheStartOffset) {
    EXPECT_EQ(cursor->m_RestartPos, home);
    EXPECT_NEAR(ray->transform().position().x, 0, 1e-5f);
    tw.Down(0, Home());
    tw.Frame();
    EXPECT_TRUE(Log::Contains("移動を開始した"));
    EXPECT_TRUE(cursor->m_TouchF);
    ray->m_ScreenVector = {7, 7}; // cleared by the cursor before the ray uses it
    tw.Move(0, Home(20, -10));
    tw.Frame();
    EXPECT_EQ(cursor->transform().position(), home + glm::vec3(20, -10, 0));
    EXPECT_EQ(ray->m_ScreenPosition, Screen(0, 0) + glm::vec2(20, -10));
    EXPECT_EQ(ray->m_ScreenVector, glm::vec2(0, 0));
    EXPECT_NEAR(ray->transform().position().x, 1, 1e-5f) << "20 pixels: one unit";
    EXPECT_NEAR(ray->transform().position().y, -0.5f, 1e-5f);
    tw.Up(0);
    tw.Frame();
    EXPECT_FALSE(cursor->m_TouchF);
    EXPECT_TRUE(Log::Contains("移動を完了した"));
}

// Restart puts the knob back but leaves m_NowPos at home + 30. The next 5 pixel move is added to
// m_NowPos, so the knob lands at home + 35 and not at home + 5.
TEST_F(CursorTest, RestartDuringADragJumpsHomeAndTheNextMoveReturnsToTheFollowedPoint) {
    tw.Down(0, Home());
    tw.Frame();
    tw.Move(0, Home(30, 0));
    tw.Frame();
    cursor->Restart();
    EXPECT_EQ(cursor->transform().position(), home);
    EXPECT_EQ(cursor->m_NowPos, home + glm::vec3(30, 0, 0));
    tw.Move(0, Home(35, 0));
    tw.Frame();
    EXPECT_EQ(cursor->transform().position(), home + glm::vec3(35, 0, 0));
}

TEST_F(CursorTest, WithoutPartsTheCursorMovesAndSteersNothingWithoutGestureNothingMoves) {
    // With no parts to steer, the touch flag stays false although the knob itself still follows
    // the drag.
    cursor->m_Parts = {};
    tw.Down(0, Home());
    tw.Move(0, Home(10, 0));
    tw.Frame();
    EXPECT_FALSE(cursor->m_TouchF);
    EXPECT_EQ(cursor->transform().position(), home + glm::vec3(10, 0, 0));
    EXPECT_EQ(ray->m_ScreenPosition, Screen(0, 0));
    tw.Up(0);
    tw.Frame();
    // Disabled while the gesture is still set, so that its handlers are dropped; enabling with an
    // empty reference must then subscribe to nothing.
    cursor->SetEnabled(false);
    cursor->m_ScreenTransformGesture = {};
    cursor->SetEnabled(true);
    // Touches the knob where the first drag left it. Its gesture component still exists, so only
    // the missing subscription keeps the knob still.
    tw.Down(1, Home(10, 0));
    tw.Move(1, Home(40, 0));
    tw.Frame();
    EXPECT_EQ(cursor->transform().position(), home + glm::vec3(10, 0, 0));
}

class RayTouchTest : public PickTest {
  protected:
    RayTouchControl& Marker(glm::vec2 screen) {
        auto& o = tw.world.CreateObject("Marker");
        auto& r = o.AddComponent<RayTouchControl>();
        r.m_ScreenPosition = screen;
        return r;
    }
};

TEST_F(RayTouchTest, SkipsDecoSpringsBackWhenNothingIsHitAndStaysWhenOnlyDecoIs) {
    Plane("pad", {0, 0, 0}, 4);
    Box("sticker", {1.5f, 1.5f, -1}, {1, 1, 1}, "Deco");
    Box("cap", {4, 4, -1}, {1, 1, 1}, "Deco");
    RayTouchControl& r = Marker(Screen(1.5f, 1.5f));
    tw.Frame();
    EXPECT_TRUE(r.m_Attach);
    EXPECT_NEAR(r.transform().position().z, 0, 1e-5f) << "on the pad behind the sticker";
    EXPECT_EQ(r.m_LatestScreenPosition, Screen(1.5f, 1.5f));
    // This is a step of (-90, 0) pixels: from (130, 130) it leads to (40, 130), world (-3, 1.5),
    // past the pad's left edge at -2.
    r.m_ScreenVector = Screen(-4.5f, 0) - Screen(0, 0); // off every object
    tw.Frame();
    EXPECT_EQ(r.m_ScreenPosition, Screen(1.5f, 1.5f)) << "sprang back in the same frame";
    EXPECT_NEAR(r.transform().position().x, 1.5f, 1e-5f);
    // The cap covers 3.5 to 4.5, well outside the pad. A hit on Deco alone neither moves the
    // marker nor springs the point back, and the last good point is not overwritten.
    r.m_ScreenPosition = Screen(4, 4); // only the cap is there
    tw.Frame();
    EXPECT_EQ(r.m_ScreenPosition, Screen(4, 4));
    EXPECT_NEAR(r.transform().position().x, 1.5f, 1e-5f);
    EXPECT_EQ(r.m_LatestScreenPosition, Screen(1.5f, 1.5f));
    r.UpdateCancel();
    // This point is on the pad, so a ray still being cast would pull the marker to x = -1.
    r.m_ScreenPosition = Screen(-1, -1);
    tw.Frame();
    EXPECT_NEAR(r.transform().position().x, 1.5f, 1e-5f) << "cancelled: no more rays";
}

TEST_F(RayTouchTest, TestLogsItsOwnNameOncePerEnteringCollider) {
    auto& star = Box("Star", {0, 0, 0}, {1, 1, 1});
    star.isTrigger = true;
    star.gameObject().AddComponent<test>();
    // Spans x 0.15 to 0.65 and so overlaps the star, which ends at 0.5, from the first frame.
    // Three frames of lasting contact still give one log line.
    Box("a", {0.4f, 0, 0}, {0.5f, 0.5f, 0.5f});
    Box("b", {5, 0, 0}, {0.5f, 0.5f, 0.5f});
    tw.Frame(3);
    EXPECT_EQ(Log::Count("hit ==>Star"), 1);
    // Now b spans -0.65 to -0.15: it enters the star without touching a, which adds exactly one
    // more line.
    tw.world.Find("b")->transform().localPosition = {-0.4f, 0, 0};
    tw.Frame();
    EXPECT_EQ(Log::Count("hit ==>Star"), 2);
    EXPECT_FALSE(Log::Contains("hit ==>a"));
}
