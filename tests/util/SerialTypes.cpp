/*
 * Registers the test types with the serializer and builds filled-in examples of them, a new object
 * on each call, so a test may change its own freely.
 */
#include "tests/util/SerialTypes.h"

VAROLIB_REGISTER_SERIALIZABLE(serial_test::Score)
VAROLIB_REGISTER_SERIALIZABLE(serial_test::Other)
VAROLIB_REGISTER_SERIALIZABLE(serial_test::Graph)

namespace serial_test {

std::shared_ptr<Score> SampleScore() {
    auto s = std::make_shared<Score>();
    s->points = 130;
    s->player = "Zoë ☆ 漢字"; // UTF-8 survives
    s->times = {12.5f, 0.25f, -3};
    s->flags = {{"rotate", true}, {"tutorial", false}};
    return s;
}

std::shared_ptr<Graph> SampleGraph() {
    auto shared = std::make_shared<Node>();
    shared->value = 3;
    auto g = std::make_shared<Graph>();
    g->first = std::make_shared<Node>();
    g->first->value = 1;
    // One node is reached three times, twice from first and once from second. Loading each pointer
    // separately would make three nodes of it.
    g->first->next = {shared, shared};
    g->second = std::make_shared<Node>();
    g->second->value = 2;
    g->second->next = {shared};
    g->big = std::make_shared<Big>();
    auto other = std::make_shared<Other>();
    other->value = 9;
    g->inner = other;
    return g;
}

} // namespace serial_test
