#pragma once
// A small world for tests: steps frames at 1/60 s, feeds pointers, captures log lines.
// Each test world is a fresh launch: a world of its own, on the frame clock.
#include "engine/input/TouchManager.h"
#include "engine/testing/CoreTestWorld.h"

#include <glm/vec2.hpp>

namespace engine::testing {

class TestWorld : public CoreTestWorld {
  public:
    using CoreTestWorld::CoreTestWorld;

    // Pointer events, delivered in the input step of the next frame.
    void Down(int id, glm::vec2 screen) { touch().Queue(PointerPhase::Pressed, {{id, screen}}); }
    void Move(int id, glm::vec2 screen) { touch().Queue(PointerPhase::Updated, {{id, screen}}); }
    void Up(int id, glm::vec2 screen = {0, 0}) { touch().Queue(PointerPhase::Released, {{id, screen}}); }
    TouchManager& touch() { return world.System<TouchManager>(); }
};

} // namespace engine::testing
