/*
 * Tests points and other colliders against a shape that is the union of its local boxes. A point
 * is carried into local space, where the boxes are upright; two colliders are compared in world
 * space as quads, since their placements may differ. Physics2D puts the point test to the
 * colliders in the trigger system's list.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/World.h"
#include "engine/physics/Triggers.h"

#include <cmath>

namespace engine {

bool Collider2D::OverlapPoint(glm::vec2 world) const {
    // Scaled flat, the object covers no area; its inverse placement would send
    // every point to its origin.
    const glm::vec3 scale = transform().lossyScale();
    if (scale.x == 0 || scale.y == 0) return false;
    const glm::vec3 local = transform().InverseTransformPoint({world.x, world.y, transform().position().z});
    for (const Box2& b : boxes) {
        const glm::vec2 d{local.x - b.center.x, local.y - b.center.y};
        // Edges count as inside: a box with centre 1 and size 2 on x covers 0 to 2, both ends
        // included. One matching box is enough, and a collider without boxes contains no point.
        if (std::fabs(d.x) <= b.size.x * 0.5f && std::fabs(d.y) <= b.size.y * 0.5f) return true;
    }
    return false;
}

std::vector<std::vector<glm::vec2>> Collider2D::WorldBoxes() const {
    std::vector<std::vector<glm::vec2>> out;
    for (const Box2& b : boxes) {
        const glm::vec2 h = b.size * 0.5f;
        std::vector<glm::vec2> quad;
        // Neighbours in this order share an edge, which QuadsOverlap relies on when it joins
        // corner i to i + 1.
        const glm::vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
        for (auto c : corners) {
            const glm::vec3 w = transform().TransformPoint({b.center.x + c.x, b.center.y + c.y, 0});
            quad.push_back({w.x, w.y});
        }
        out.push_back(std::move(quad));
    }
    return out;
}

namespace {
// Separating axis test of two convex quads.
bool QuadsOverlap(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b) {
    for (const auto* poly : {&a, &b}) {
        for (std::size_t i = 0; i < poly->size(); ++i) {
            const glm::vec2 p0 = (*poly)[i], p1 = (*poly)[(i + 1) % poly->size()];
            // The edge turned by a quarter: edge (2, 0) gives axis (0, 2). It needs no unit
            // length, because both quads are measured along the same axis.
            const glm::vec2 axis{-(p1.y - p0.y), p1.x - p0.x};
            float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
            for (auto v : a) {
                const float d = v.x * axis.x + v.y * axis.y;
                amin = std::min(amin, d);
                amax = std::max(amax, d);
            }
            for (auto v : b) {
                const float d = v.x * axis.x + v.y * axis.y;
                bmin = std::min(bmin, d);
                bmax = std::max(bmax, d);
            }
            // A gap on one axis proves the quads apart. The comparison is strict, so quads that
            // merely touch overlap: spans 0 to 2 and 2 to 4 leave no gap.
            if (amax < bmin || bmax < amin) return false;
        }
    }
    return true;
}
} // namespace

bool Collider2D::Overlaps(const Collider2D& other) const {
    const auto mine = WorldBoxes();
    const auto theirs = other.WorldBoxes();
    for (auto& a : mine)
        for (auto& b : theirs)
            if (QuadsOverlap(a, b)) return true;
    return false;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(glm::vec2 point) {
    std::vector<Collider2D*> out;
    const TriggerSystem* triggers = World::current().FindSystem<TriggerSystem>();
    if (!triggers) return out;
    for (Collider2D* c : triggers->Colliders2D())
        if (c->isActiveAndEnabled() && c->OverlapPoint(point)) out.push_back(c);
    return out;
}

} // namespace engine
