#pragma once
// Small serializable types for the save, load and clone tests (registered in SerialTypes.cpp).
#include "lib/util/Serializable.h"

#include <cereal/types/map.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace serial_test {

struct Score : VaroLib::Serializable {
    int points = 0;
    std::string player;
    std::vector<float> times;
    std::map<std::string, bool> flags;
    bool operator==(const Score& o) const {
        return points == o.points && player == o.player && times == o.times && flags == o.flags;
    }
    template <class A> void serialize(A& ar) {
        ar(CEREAL_NVP(points), CEREAL_NVP(player), CEREAL_NVP(times), CEREAL_NVP(flags));
    }
};

struct Other : VaroLib::Serializable {
    int value = 0;
    template <class A> void serialize(A& ar) { ar(CEREAL_NVP(value)); }
};

// A node of a graph that may share nodes.
struct Node {
    int value = 0;
    std::vector<std::shared_ptr<Node>> next;
    template <class A> void serialize(A& ar) { ar(CEREAL_NVP(value), CEREAL_NVP(next)); }
};

struct Big {
    std::vector<int> a{1, 2, 3};
    std::string text = "big";
    double d[8] = {};
    template <class A> void serialize(A& ar) { ar(CEREAL_NVP(a), CEREAL_NVP(text)); }
};

// Two roots into one graph, plus a pointer of another type.
struct Graph : VaroLib::Serializable {
    std::shared_ptr<Node> first, second;
    std::shared_ptr<Big> big;
    std::shared_ptr<VaroLib::Serializable> inner; // any registered type
    template <class A> void serialize(A& ar) {
        ar(CEREAL_NVP(first), CEREAL_NVP(second), CEREAL_NVP(big), CEREAL_NVP(inner));
    }
};

// Derives from the base but was never registered.
struct Unregistered : VaroLib::Serializable {
    template <class A> void serialize(A&) {}
};

// The examples the tests and the mutation test start from.
std::shared_ptr<Score> SampleScore();
std::shared_ptr<Graph> SampleGraph();

} // namespace serial_test
