#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Event;
using engine::SubscriptionId;

TEST(Event, SubscribersChangingTheListWhileItIsRaised) {
    Event<int> ev;
    std::vector<std::string> calls;
    SubscriptionId second = 0, self = 0;
    self = ev.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        ev.Remove(self);   // leaves for good
        ev.Remove(second); // and takes a later one with it, already this time
        ev.Add([&](int w) { calls.push_back("added " + std::to_string(w)); }); // heard from the next raise
    });
    second = ev.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
    ev.Add([&](int v) { calls.push_back("third " + std::to_string(v)); });
    ev.Invoke(1);
    ev.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third 1", "third 2", "added 2"}));
    EXPECT_EQ(ev.Count(), 2u);
    ev.Clear();
    ev.Invoke(3);
    EXPECT_EQ(calls.size(), 4u);
}
