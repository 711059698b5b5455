/*
 * Queues pointer events and an action between frames, then checks through one shared list of
 * strings that they are delivered in queue order during the next frame, ahead of component
 * updates. The pointer handlers and the update component all append to that list with the frame
 * number, so a single comparison proves both order and timing.
 */
#include "engine/core/World.h"
#include "engine/input/TouchManager.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Notes its first update, to place the input step before the update step.
struct UpdateMark : Component {
    // Must be set before the first frame runs, as Update follows it without a check.
    std::vector<std::string>* out = nullptr;
    void Update() override { out->push_back("update@" + std::to_string(Time::frameCount())); }
};
} // namespace

TEST(PointerEvents, QueuedEventsArriveInTheInputStepOfTheNextFrameInOrder) {
    std::vector<std::string> seen;
    engine::testing::TestWorld tw;
    TouchManager& touch = tw.world.System<engine::TouchManager>();
    auto note = [&seen, &touch](const char* phase) {
        return [&seen, &touch, phase](const PointerEventArgs& e) {
            const Pointer& p = e.pointers.at(0);
            // The count is read during the event: a pressed pointer is already in it, a released
            // one already gone.
            seen.push_back(std::string(phase) + " " + std::to_string(p.id) + " " +
                           std::to_string(int(p.position.x)) +
                           " down=" + std::to_string(touch.activePointers().size()) + "@" +
                           std::to_string(Time::frameCount()));
        };
    };
    touch.pointersPressed.Add(note("pressed"));
    touch.pointersUpdated.Add(note("updated"));
    touch.pointersReleased.Add(note("released"));
    tw.world.CreateObject("mark").AddComponent<UpdateMark>().out = &seen;

    tw.Down(3, {10, 20});
    tw.Down(4, {50, 60});
    touch.QueueAction([&seen] { seen.push_back("action@" + std::to_string(Time::frameCount())); });
    tw.Move(3, {15, 25});
    EXPECT_TRUE(seen.empty()); // nothing before the frame runs
    tw.Frame();
    tw.Up(3, {15, 25});
    tw.Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"pressed 3 10 down=1@1", "pressed 4 50 down=2@1", "action@1",
                                              "updated 3 15 down=2@1", "update@1", "released 3 15 down=1@2",
                                              "update@2"}));
    glm::vec2 at;
    // A released pointer has no position; pointer 4, still down and never moved, keeps the one it
    // was pressed at.
    EXPECT_FALSE(touch.Position(3, at));
    ASSERT_TRUE(touch.Position(4, at));
    EXPECT_EQ(at, glm::vec2(50, 60));
}
