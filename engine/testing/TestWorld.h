#pragma once
// A small world for tests: steps frames at 1/60 s, feeds pointers, captures log lines.
#include "engine/ProcessState.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/TouchManager.h"

#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace engine::testing {

class TestWorld {
  public:
    // A fresh launch, as every run of the game starts, on the frame clock.
    explicit TestWorld(std::uint64_t seed = 1) {
        ProcessSettings fresh;
        fresh.seed = seed;
        ResetProcessState(fresh);
    }
    ~TestWorld() { Log::Clear(); }

    World world;

    // Runs n frames; returns the number of the last one.
    int Frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            world.Step(1.0 / 60.0, (Time::frameCount() + 1) / 60.0);
        return Time::frameCount();
    }
    int frame() const { return Time::frameCount(); }

    // Pointer events, delivered in the input step of the next frame.
    void Down(int id, glm::vec2 screen) { world.touch().Queue(PointerPhase::Pressed, {{id, screen}}); }
    void Move(int id, glm::vec2 screen) { world.touch().Queue(PointerPhase::Updated, {{id, screen}}); }
    void Up(int id, glm::vec2 screen = {0, 0}) {
        world.touch().Queue(PointerPhase::Released, {{id, screen}});
    }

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
