// Worlds are independent: a handle resolves only while its own world is active,
// never into another world's object in the same slot; an object's parents are
// found in its own world; each world keeps its own clock, random generator and log.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using engine::GameObjectRef;
using engine::World;

TEST(Worlds, AHandleResolvesInItsOwnWorldOnlyAndNeverIntoAnother) {
    auto first = std::make_unique<World>();
    engine::GameObject* made = nullptr;
    GameObjectRef a;
    {
        engine::WorldScope scope(*first);
        made = &first->CreateObject("parent");
        a = first->CreateObject("a", made->ref()).ref();
    }
    engine::GameObject& parent = *made;
    parent.transform().localPosition = {3, 4, 0};
    World second; // its objects take the same slots as the first's
    engine::WorldScope secondActive(second);
    GameObjectRef b = second.CreateObject("b").ref();
    second.CreateObject("b2");
    ASSERT_EQ(parent.ref().id().index, b.id().index);
    ASSERT_EQ(parent.ref().id().gen, b.id().gen);

    EXPECT_FALSE(a) << "refused while another world is active";
    EXPECT_THROW((void)a->name, std::logic_error);
    EXPECT_EQ(b->name, "b");
    {
        engine::WorldScope scope(*first);
        EXPECT_EQ(a->name, "a");
        EXPECT_FALSE(b);
    }
    // An object's own links go through its own world, whichever is active.
    EXPECT_EQ(parent.transform().position().x, 3.0f);
    engine::GameObject* child = nullptr;
    {
        engine::WorldScope scope(*first);
        child = a.get();
    }
    EXPECT_EQ(child->transform().parentObject(), &parent);
    EXPECT_EQ(child->transform().position(), glm::vec3(3, 4, 0));

    first.reset();
    EXPECT_FALSE(a) << "a handle of a world that is gone is refused";
    EXPECT_EQ(b->name, "b");
}

TEST(Worlds, AHandleIsRefusedOnAnotherThread) {
    World world;
    engine::WorldScope active(world);
    GameObjectRef a = world.CreateObject("a").ref();
    bool seen = true, seenInOwnWorld = true;
    std::thread([&] {
        seen = bool(a);
        World other; // a world of that thread, with an object in the same slot
        engine::WorldScope otherActive(other);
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
    engine::WorldScope active(second);
    EXPECT_EQ(engine::Time::frameCount(), 1);
    EXPECT_FALSE(engine::Log::Contains("first only"));
    EXPECT_EQ(first.log().lines.size(), 1u);
}

} // namespace
