// Mouse, keyboard and touch input turned into the game's pointers.
#include "engine/backend/PointerInput.h"
#include "engine/backend/ScreenMapping.h"
#include "engine/input/TouchManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::MouseButton;
using engine::PointerPhase;

// Records delivered pointer events as "phase id x y" lines.
class PointerInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The outer lambda fixes the phase word and returns the handler itself, so one body serves
        // all three signals. The phase is kept as a bare pointer, which holds good because the
        // words passed in are string literals.
        auto record = [this](const char* phase) {
            return [this, phase](const engine::PointerEventArgs& e) {
                for (auto& p : e.pointers)
                    events.push_back(std::string(phase) + " " + std::to_string(p.id) + " " +
                                     std::to_string(int(p.position.x)) + " " +
                                     std::to_string(int(p.position.y)));
            };
        };
        touch.pointersPressed.Add(record("down"));
        touch.pointersUpdated.Add(record("move"));
        touch.pointersReleased.Add(record("up"));
        // Window points double on each axis, and y is then counted from the bottom: a mouse at
        // (100, 100) lands at x 200 and y 1334 - 200 = 1134.
        input.SetSizes({375, 667}, {750, 1334}); // a high-DPI window at scale 2
    }
    // Delivers first, then empties the record, so each call returns just the lines gathered since
    // the last one.
    std::vector<std::string> Delivered() {
        touch.Deliver();
        auto out = events;
        events.clear();
        return out;
    }
    engine::TouchManager touch;
    engine::PointerInput input;
    std::vector<std::string> events;
};

using Lines = std::vector<std::string>;

// The drag to (110, 120) becomes (220, 1334 - 240 = 1094), and the release at (120, 130) becomes
// (240, 1074). Motion before the press or after the release must add no line.
TEST_F(PointerInputTest, LeftButtonIsFingerZeroInDrawablePixelsFromTheBottom) {
    input.MouseMotion({10, 10}, false, touch); // hovering is no touch
    input.Mouse(MouseButton::Left, true, {100, 100}, false, touch);
    input.MouseMotion({110, 120}, false, touch);
    input.Mouse(MouseButton::Left, false, {120, 130}, false, touch);
    input.MouseMotion({130, 130}, false, touch);
    EXPECT_EQ(Delivered(), (Lines{"down 0 200 1134", "move 0 220 1094", "up 0 240 1074"}));
}

// The flag set to true marks a mouse event as made from a touch. Were it ignored, the one tap
// would also show up as a mouse press at (374, 668).
TEST_F(PointerInputTest, MouseEventsMadeFromTouchesAreIgnored) {
    input.FingerDown(77, {0.5f, 0.5f}, touch);
    input.Mouse(MouseButton::Left, true, {187, 333}, true, touch);
    input.MouseMotion({190, 340}, true, touch);
    input.Mouse(MouseButton::Left, false, {190, 340}, true, touch);
    input.FingerUp(77, {0.5f, 0.5f}, touch);
    EXPECT_EQ(Delivered(), (Lines{"down 0 375 667", "up 0 375 667"}));
}

// The right button and the key are two holds on one finger, id 1: the first hold presses it and
// the last one let go lifts it. The key brings no position, so the finger stands at the mouse's
// last place.
TEST_F(PointerInputTest, RightButtonOrSpaceHoldsASecondFingerAtThePointer) {
    input.Mouse(MouseButton::Left, true, {100, 100}, false, touch);
    input.Mouse(MouseButton::Right, true, {100, 100}, false, touch);
    input.SecondFingerKey(true, touch); // already down: no second press
    input.Mouse(MouseButton::Right, false, {100, 100}, false, touch);
    input.SecondFingerKey(false, touch); // up once both are let go
    input.SecondFingerKey(true, touch);
    input.SecondFingerKey(false, touch);
    EXPECT_EQ(Delivered(), (Lines{"down 0 200 1134", "down 1 200 1134", "up 1 200 1134", "down 1 200 1134",
                                  "up 1 200 1134"}));
}

// Finger 9001 gets id 0 and 42 gets 1; lifting 9001 frees 0 for finger 7, while 42 stays 1. Finger
// 7's height is 1334 - 333.5 = 1000.5, which the recorder cuts to 1000.
TEST_F(PointerInputTest, FingersTakeTheLowestFreeIdsAndKeepThem) {
    input.FingerDown(9001, {0, 0}, touch);
    input.FingerDown(42, {1, 1}, touch);
    input.FingerUp(9001, {0, 0}, touch);
    input.FingerDown(7, {0.5f, 0.25f}, touch);
    input.FingerMotion(42, {0.5f, 1}, touch);
    input.FingerMotion(5, {0.5f, 1}, touch);   // unknown finger
    input.FingerDown(7, {0.5f, 0.25f}, touch); // repeated press
    EXPECT_EQ(Delivered(),
              (Lines{"down 0 0 1334", "down 1 750 0", "up 0 0 1334", "down 0 375 1000", "move 1 375 0"}));
}

// The finger already holds id 0, the left button's id, so the press and the drag are dropped
// rather than moved to another id.
TEST_F(PointerInputTest, MouseDoesNotTakeAnIdAFingerHolds) {
    input.FingerDown(3, {0.5f, 0.5f}, touch);
    input.Mouse(MouseButton::Left, true, {10, 10}, false, touch);
    input.MouseMotion({20, 20}, false, touch);
    EXPECT_EQ(Delivered(), (Lines{"down 0 375 667"}));
}

TEST_F(PointerInputTest, ReleaseAllLiftsEveryFingerAtItsLastPlace) {
    input.Mouse(MouseButton::Left, true, {100, 100}, false, touch);
    input.SecondFingerKey(true, touch);
    input.FingerDown(5, {0.1f, 0.1f}, touch);
    input.FingerMotion(5, {0.2f, 0.2f}, touch);
    // Throws away the press and move lines, leaving just the lifts for the check below.
    Delivered();
    input.ReleaseAll(touch);
    input.ReleaseAll(touch); // nothing left
    // Finger 5 has id 2 because the mouse pair holds 0 and 1. It lifts at its moved place, (0.2 *
    // 750, 1334 - 266.8), cut to (150, 1067), not where it was pressed.
    EXPECT_EQ(Delivered(), (Lines{"up 0 200 1134", "up 1 200 1134", "up 2 150 1067"}));
    EXPECT_TRUE(touch.activePointers().empty());
}

struct FitCase {
    glm::ivec2 desktop, expected;
};

class FitWindowTest : public ::testing::TestWithParam<FitCase> {};

// The window keeps the 750 x 1334 shape: a height of 1015 gives 1015 * 750 / 1334 = 570.7, rounded
// to 571, and a width of 400 gives 711.
TEST_P(FitWindowTest, PortraitWindowFitsTheDesktop) {
    EXPECT_EQ(engine::FitPortraitWindow(GetParam().desktop), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitWindowTest,
    ::testing::Values(FitCase{{1920, 1080}, {571, 1015}}, // height bound, room for a title bar
                      FitCase{{1080, 1920}, {750, 1334}}, // fits at full size, never larger
                      FitCase{{400, 2000}, {400, 711}},   // width bound
                      FitCase{{0, 0}, {750, 1334}}));     // unknown desktop

TEST(ScreenMappingTest, TouchPositionsAreClampedToTheScreen) {
    // The touch is first held to (0, 1), the bottom-left corner, which is (0, 0) once y counts
    // upwards.
    EXPECT_EQ(engine::TouchToScreen({-0.5f, 1.5f}, {100, 200}), glm::vec2(0, 0));
    EXPECT_EQ(engine::WindowToScreen({50, 0}, {100, 100}, {100, 100}), glm::vec2(50, 100));
}

} // namespace
