// What the log echoes to stderr: nothing, everything, or from a level up (the page's console).
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using engine::Log;
using engine::LogLevel;

TEST(LogEcho, EchoesTheLinesFromItsLevelUp) {
    struct Case {
        std::optional<LogLevel> from;
        std::string echoed;
    };
    const Case cases[] = {
        {std::nullopt, ""},
        {LogLevel::Info, "[info] i\n[warning] w\n[error] e\n"},
        {LogLevel::Warning, "[warning] w\n[error] e\n"},
        {LogLevel::Error, "[error] e\n"},
    };
    for (const Case& c : cases) {
        engine::WorldDef def;
        def.echoFrom = c.from;
        engine::World world(def); // the log echoes as its world was told to
        engine::WorldScope active(world);
        ::testing::internal::CaptureStderr();
        Log::Info("i");
        Log::Warning("w");
        Log::Error("e");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.echoed);
    }
}

TEST(LogEcho, WithoutAWorldALineGoesToStderr) {
    ::testing::internal::CaptureStderr();
    Log::Warning("nobody keeps this");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[warning] nobody keeps this\n");
    EXPECT_TRUE(Log::Lines().empty());
}

} // namespace
