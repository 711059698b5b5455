#pragma once
// A small world for the core's tests: steps frames at 1/60 s and reads the log.
// Each one is a fresh launch: a world of its own, on the frame clock. Needs the
// core only (TestWorld adds the pointers of the scene's input).
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <string>
#include <vector>

namespace engine::testing {

inline WorldDef SeededDef(std::uint64_t seed) {
    WorldDef def;
    def.seed = seed;
    return def;
}

class CoreTestWorld {
  public:
    explicit CoreTestWorld(std::uint64_t seed = 1) : world(SeededDef(seed)) {}
    explicit CoreTestWorld(const WorldDef& def) : world(def) {}

    World world;
    WorldScope active{world}; // the test's calls reach this world while it lives

    // Runs n frames; returns the number of the last one.
    int Frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            world.Step(1.0 / 60.0, (world.time().frame + 1) / 60.0);
        return world.time().frame;
    }
    int frame() { return world.time().frame; }

    // The log of the world active on this thread (this one, unless a later test world's
    // scope is open).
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
