#pragma once
// A small world for tests: steps frames at 1/60 s, feeds pointers, captures log lines.
// Each test world is a fresh launch: a world of its own, on the frame clock.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/TouchManager.h"

#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace engine::testing {

inline WorldDef SeededDef(std::uint64_t seed) {
    WorldDef def;
    def.seed = seed;
    return def;
}

class TestWorld {
  public:
    explicit TestWorld(std::uint64_t seed = 1) : world(SeededDef(seed)) {}
    explicit TestWorld(const WorldDef& def) : world(def) {}

    World world;

    // Runs n frames; returns the number of the last one.
    int Frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            world.Step(1.0 / 60.0, (world.time().frame + 1) / 60.0);
        return world.time().frame;
    }
    int frame() { return world.time().frame; }

    // Pointer events, delivered in the input step of the next frame.
    void Down(int id, glm::vec2 screen) { touch().Queue(PointerPhase::Pressed, {{id, screen}}); }
    void Move(int id, glm::vec2 screen) { touch().Queue(PointerPhase::Updated, {{id, screen}}); }
    void Up(int id, glm::vec2 screen = {0, 0}) { touch().Queue(PointerPhase::Released, {{id, screen}}); }
    TouchManager& touch() { return world.System<TouchManager>(); }

    // The log of the world active on this thread (this one, unless another was made since).
    static bool Logged(const std::string& text) { return Log::Contains(text); }
    static int LogCount(const std::string& text) { return Log::Count(text); }
    static std::vector<std::string> LogTexts() {
        std::vector<std::string> out;
        for (auto& l : Log::Lines())
            out.push_back(l.text);
        return out;
    }
};

} // namespace engine::testing
