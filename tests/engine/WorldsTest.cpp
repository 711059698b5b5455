// Worlds are independent: a handle resolves in the world that made it, or not at
// all, whichever world is active; each world keeps its own clock, random
// generator and log.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using engine::GameObjectRef;
using engine::World;

TEST(Worlds, AHandleResolvesInItsOwnWorldWhicheverIsActive) {
    auto first = std::make_unique<World>();
    GameObjectRef a = first->CreateObject("a").ref();
    World second; // active from here on; its first object takes the same slot as `a`
    GameObjectRef b = second.CreateObject("b").ref();
    ASSERT_EQ(a.id().index, b.id().index);
    ASSERT_EQ(a.id().gen, b.id().gen);

    EXPECT_EQ(a->name, "a") << "never the active world's object in the same slot";
    EXPECT_EQ(b->name, "b");
    {
        engine::WorldScope scope(*first);
        EXPECT_EQ(a->name, "a");
        EXPECT_EQ(b->name, "b");
    }

    first.reset();
    EXPECT_FALSE(a) << "a handle of a world that is gone is refused";
    EXPECT_THROW(a->name, std::logic_error);
    EXPECT_EQ(b->name, "b");
}

TEST(Worlds, AHandleIsRefusedOnAThreadWhereItsWorldDoesNotLive) {
    World world;
    GameObjectRef a = world.CreateObject("a").ref();
    bool seen = true, seenInOwnWorld = true;
    std::thread([&] {
        seen = bool(a);
        World other; // a world of that thread, with an object in the same slot
        other.CreateObject("other");
        seenInOwnWorld = bool(a);
    }).join();
    EXPECT_FALSE(seen);
    EXPECT_FALSE(seenInOwnWorld);
    EXPECT_TRUE(a);
}

TEST(Worlds, EachWorldHasItsOwnClockRandomGeneratorAndLog) {
    engine::WorldDef def;
    def.seed = 7;
    World first(def);
    World second(def);
    auto draws = [](World& w, int n) {
        std::vector<int> out;
        engine::WorldScope scope(w);
        for (int i = 0; i < n; ++i)
            out.push_back(engine::Random::Range(0, 1000000));
        return out;
    };
    // Interleaved draws give each world the sequence it gives alone.
    const std::vector<int> a1 = draws(first, 3), b1 = draws(second, 5), a2 = draws(first, 2);
    std::vector<int> a = a1;
    a.insert(a.end(), a2.begin(), a2.end());
    EXPECT_EQ(a, draws(*std::make_unique<World>(def), 5));
    EXPECT_EQ(b1, draws(*std::make_unique<World>(def), 5));

    first.Step(1.0 / 60, 1.0 / 60);
    first.Step(1.0 / 60, 2.0 / 60);
    second.Step(1.0 / 60, 1.0 / 60);
    EXPECT_EQ(first.time().frame, 2);
    EXPECT_EQ(second.time().frame, 1);
    {
        engine::WorldScope scope(first);
        EXPECT_EQ(engine::Time::frameCount(), 2);
        engine::Log::Info("first only");
    }
    EXPECT_EQ(engine::Time::frameCount(), 1) << "the newest world is active again";
    EXPECT_FALSE(engine::Log::Contains("first only"));
    EXPECT_EQ(first.log().lines.size(), 1u);
}

} // namespace
