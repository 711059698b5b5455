// Gestures follow the pointers that touch down on their object and raise their
// events in the input step.
#include "engine/core/Log.h"
#include "engine/input/FlickGesture.h"
#include "engine/input/PressGesture.h"
#include "engine/input/ReleaseGesture.h"
#include "engine/input/ScreenTransformGesture.h"
#include "engine/render/UI.h"

#include "tests/input/PickFixture.h"
#include <fmt/format.h>

using namespace engine;
using pick_test::PickTest;
using pick_test::Screen;

// Checks when gestures raise their events and what they report. Each test puts gestures on a pad
// or a UI object, subscribes handlers that count or record, then alternates pointer calls with
// Frame, which delivers the events. The recorded frame numbers start at 1 for the first Frame, so
// they show in which step an event came. A gesture follows a pointer only if the touch began on
// its object, and keeps it until it lifts or the gesture is disabled.
class Gestures : public PickTest {
  protected:
    GameObject& Target() {
        auto& plane = Plane("pad", {0, 0, 0}, 4);
        return plane.gameObject();
    }
};

TEST_F(Gestures, PressOnFirstPointerDownReleaseWhenTheLastLifts) {
    GameObject& pad = Target();
    auto& press = pad.AddComponent<PressGesture>();
    auto& release = pad.AddComponent<ReleaseGesture>();
    std::vector<std::string> seen;
    press.pressed.Add([&](Gesture& g) {
        seen.push_back("pressed " + g.gameObject().name + "@" + std::to_string(Time::frameCount()));
    });
    release.released.Add([&](Gesture& g) {
        seen.push_back("released " + g.gameObject().tag + "@" + std::to_string(Time::frameCount()));
    });
    // World 5 lies outside the pad, which ends at 2, so pointer 0 never belongs to the gestures
    // and its lifting releases nothing.
    tw.Down(0, Screen(5, 5)); // beside the pad
    tw.Frame();
    tw.Up(0);
    tw.Down(1, Screen(0, 0));
    tw.Frame();
    // A second finger joins a press that is already held, so no new event comes in frame 3.
    // Lifting pointer 1 in frame 4 is silent too, because pointer 2 still holds; only frame 5
    // releases.
    tw.Down(2, Screen(1, 1));
    tw.Frame();
    tw.Up(1);
    tw.Frame();
    tw.Up(2);
    tw.Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"pressed pad@2", "released Untagged@5"}));
}

TEST_F(Gestures, SomethingInFrontTakesThePointerAndUiTakesItBeforeTheWorld) {
    GameObject& pad = Target();
    auto& press = pad.AddComponent<PressGesture>();
    int presses = 0;
    press.pressed.Add([&](Gesture&) { ++presses; });
    // Covers 0.5 to 1.5 in x and y in front of the pad, so a touch at (1, 1) lands on it and the
    // pad gets no press.
    Box("deco", {1, 1, -1}, {1, 1, 1});
    auto& canvas = tw.world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto& button = tw.world.CreateObject("Button", canvas.ref());
    button.transform().localPosition = {0, 0, 0};
    button.AddComponent<UIRect>().size = {10, 10};
    button.AddComponent<UIButton>();
    tw.Frame();
    // The button's position is in pixels, so it can be asked about as a pointer position without
    // conversion.
    const glm::vec3 buttonAt = button.transform().position();
    EXPECT_EQ(PointerTarget({buttonAt.x, buttonAt.y}), button.ref());
    EXPECT_EQ(PointerTarget(Screen(1, 1)).get()->name, "deco");
    tw.Down(0, Screen(1, 1));
    tw.Frame();
    tw.Up(0);
    // Clear of the box, this touch reaches the pad and is the single press counted.
    tw.Down(1, Screen(-1, -1));
    tw.Frame();
    EXPECT_EQ(presses, 1);
}

TEST_F(Gestures, AHandlerRemovedWhileTheEventIsRaisedIsNotCalled) {
    auto& press = Target().AddComponent<PressGesture>();
    int later = 0;
    SubscriptionId second = 0;
    // The id is captured by reference because it is only known after the second Add. Handlers run
    // in the order they were added, so the removal happens before the second one's turn.
    press.pressed.Add([&](Gesture& g) { static_cast<PressGesture&>(g).pressed.Remove(second); });
    second = press.pressed.Add([&](Gesture&) { ++later; });
    tw.Down(0, Screen(0, 0));
    tw.Frame();
    EXPECT_EQ(later, 0);
}

TEST_F(Gestures, ScreenTransformReportsWorldMovesSincePreviousEvent) {
    GameObject& pad = Target();
    auto& drag = pad.AddComponent<ScreenTransformGesture>();
    std::vector<std::string> seen;
    auto note = [&](const char* what) {
        // The label is captured by value: it is a parameter of the outer lambda and is gone by the
        // time the handler runs.
        return [&, what](Gesture& g) {
            const glm::vec3 d = static_cast<ScreenTransformGesture&>(g).deltaPosition();
            seen.push_back(fmt::format("{} {:.2f},{:.2f} @{}", what, d.x, d.y, Time::frameCount()));
        };
    };
    drag.started.Add(note("started"));
    drag.changed.Add(note("changed"));
    drag.completed.Add(note("completed"));
    tw.Down(0, Screen(0, 0));
    tw.Frame();
    tw.Move(0, Screen(1, 0));
    tw.Frame();
    // The delta is counted from the previous event at (1, 0), not from the touch, which gives
    // (0.5, -3). The pad is a world object, so it is in units, not pixels.
    tw.Move(0, Screen(1.5f, -3));
    tw.Move(0, Screen(1.5f, -3)); // no move: no event
    tw.Frame();
    EXPECT_EQ(drag.screenPosition(), Screen(1.5f, -3));
    // At y = -3 the pointer is below the pad's edge at -2, so a ray from it misses while the drag
    // goes on.
    RaycastHit hit;
    EXPECT_FALSE(drag.ScreenPositionHit(hit)) << "the finger left the pad; the gesture keeps it";
    tw.Up(0);
    tw.Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"started 0.00,0.00 @1", "changed 1.00,0.00 @2",
                                              "changed 0.50,-3.00 @3", "completed 0.00,0.00 @4"}));
}

TEST_F(Gestures, ThresholdDelaysTheStartAndUiTargetsMoveInPixels) {
    auto& canvas = tw.world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto& knob = tw.world.CreateObject("Knob", canvas.ref());
    knob.AddComponent<UIRect>().size = {40, 40};
    auto& drag = knob.AddComponent<ScreenTransformGesture>();
    drag.threshold = 5;
    tw.Frame();
    const glm::vec3 at = knob.transform().position();
    std::vector<glm::vec3> moves;
    int starts = 0;
    drag.started.Add([&](Gesture&) { ++starts; });
    drag.changed.Add([&](Gesture&) { moves.push_back(drag.deltaPosition()); });
    tw.Down(0, {at.x, at.y});
    // Three pixels are below the threshold of 5, so nothing starts, but the move is not lost.
    tw.Move(0, {at.x + 3, at.y});
    tw.Frame();
    EXPECT_EQ(starts, 0);
    // Now about 8.06 pixels from the touch, the drag starts and reports its first change in the
    // same frame, with the 3 pixels held back included.
    tw.Move(0, {at.x + 8, at.y + 1});
    tw.Frame();
    EXPECT_EQ(starts, 1);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], glm::vec3(8, 1, 0)) << "the whole move since the touch, in pixels";
}

TEST_F(Gestures, DisabledGestureDropsItsPointersAndRaisesNothingMore) {
    GameObject& pad = Target();
    auto& drag = pad.AddComponent<ScreenTransformGesture>();
    int events = 0;
    drag.changed.Add([&](Gesture&) { ++events; });
    // Completion is counted as well, so an event raised by the disabling itself would show up in
    // the total.
    drag.completed.Add([&](Gesture&) { ++events; });
    tw.Down(0, Screen(0, 0));
    tw.Frame();
    drag.SetEnabled(false);
    EXPECT_EQ(drag.pointerCount(), 0);
    EXPECT_FALSE(drag.running());
    tw.Move(0, Screen(1, 0));
    tw.Up(0);
    tw.Frame();
    drag.SetEnabled(true);
    tw.Down(1, Screen(0, 0));
    // Pointer 1 is never lifted, so the one event expected is its change.
    tw.Move(1, Screen(0, 1));
    tw.Frame();
    EXPECT_EQ(events, 1) << "a fresh touch after enabling again is followed";
}

TEST_F(Gestures, FlickNeedsAFastShortMove) {
    GameObject& pad = Target();
    auto& flick = pad.AddComponent<FlickGesture>();
    std::vector<glm::vec2> flicks;
    flick.flicked.Add([&](Gesture&) { flicks.push_back(flick.screenFlickVector()); });
    // 60 pixels in two frames, then lifted.
    tw.Down(0, Screen(-1, 0));
    tw.Frame();
    tw.Move(0, Screen(0, 0));
    tw.Frame();
    tw.Move(0, Screen(1.5f, 0));
    // The lift carries its own position, which ends the move at 140 pixels after a start at 80.
    tw.Up(0, Screen(2, 0));
    tw.Frame();
    ASSERT_EQ(flicks.size(), 1u);
    EXPECT_GT(flicks[0].x, 40);
    EXPECT_EQ(flicks[0].y, 0);
    // The same distance over a second is a drag, not a flick.
    tw.Down(1, Screen(-1, 0));
    for (int i = 1; i <= 60; ++i) {
        tw.Frame();
        // Advances one pixel per frame, 60 in all; the last step is taken in together with the
        // lift below.
        tw.Move(1, Screen(-1 + 3.0f * float(i) / 60, 0));
    }
    tw.Up(1);
    tw.Frame();
    EXPECT_EQ(flicks.size(), 1u);
}
