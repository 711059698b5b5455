/*
 * Casts rays at the 3D colliders in the trigger system's list and reports new trigger contacts.
 * Raycast is the first entry of RaycastAll's sorted hits, and ScreenPointToRay builds rays of unit
 * direction, so hit distances are in world units. DetectTriggers finds the touching pairs,
 * compares them with contacts3D from its previous call, and has TellEnter inform both objects of
 * each new pair.
 */
#include "engine/physics/Physics3D.h"

#include "engine/core/GameObject.h"
#include "engine/core/PortableMath.h"
#include "engine/core/World.h"
#include "engine/physics/Triggers.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace engine {
namespace {

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Castable(const Collider3D& c, std::uint32_t mask) {
    const int layer = c.gameObject().layer;
    // The layer's range is tested before the shift, which is undefined for a negative count or one
    // of 32 and more. Layer 3 with mask 8 passes, as 8 >> 3 is 1.
    return c.isActiveAndEnabled() && layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

// Separating axis test of two convex quads in x, y.
bool QuadsOverlap(const glm::vec2 (&a)[4], const glm::vec2 (&b)[4]) {
    for (const auto* poly : {&a, &b})
        for (int i = 0; i < 4; ++i) {
            const glm::vec2 p0 = (*poly)[i], p1 = (*poly)[(i + 1) % 4];
            const glm::vec2 axis{-(p1.y - p0.y), p1.x - p0.x};
            float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
            for (auto v : a)
                amin = std::min(amin, glm::dot(v, axis)), amax = std::max(amax, glm::dot(v, axis));
            for (auto v : b)
                bmin = std::min(bmin, glm::dot(v, axis)), bmax = std::max(bmax, glm::dot(v, axis));
            // Convex quads that are apart show a gap along the normal of one of their edges, so
            // eight axes settle it. Touching counts as overlap.
            if (amax < bmin || bmax < amin) return false;
        }
    return true;
}

bool Overlap(const Collider3D& a, const Collider3D& b) {
    const Prism pa = a.WorldPrism(), pb = b.WorldPrism();
    if (pa.empty || pb.empty) return false;
    // Prisms stand upright along z, so overlapping z ranges and overlapping outlines in x, y
    // together decide it.
    return pa.zMax >= pb.zMin && pb.zMax >= pa.zMin && QuadsOverlap(pa.corners, pb.corners);
}

// Calls OnTriggerEnter on the components of self's object. A handler may destroy components or
// either collider, so the function keeps ids instead of pointers and resolves both sides again
// before each call. Components added by a handler are not in the list and hear nothing.
void TellEnter(World& world, SlotId selfId, SlotId otherId) {
    auto* self = static_cast<Collider3D*>(world.ResolveComponent(selfId));
    if (!self) return;
    std::vector<SlotId> ids;
    for (auto& c : self->gameObject().components())
        ids.push_back(ComponentSlot(c.get()));
    for (SlotId id : ids) {
        Component* c = world.ResolveComponent(id);
        auto* other = static_cast<Collider3D*>(world.ResolveComponent(otherId));
        if (c && other) c->OnTriggerEnter(*other);
    }
}

} // namespace

Ray Physics3D::ScreenPointToRay(const Camera& camera, glm::vec2 screen) {
    // The camera looks along +z; its turn about that axis turns the screen around the eye.
    const glm::vec3 eye = camera.transform().position();
    float s = 0, c = 1;
    portable::SinCosDegrees(camera.transform().angle(), s, c);
    const auto turned = [&](glm::vec3 p) {
        // Turns the offset from the eye about z and leaves depth alone: at 90 degrees, offset (1,
        // 0) becomes (0, 1).
        const glm::vec3 d = p - eye;
        return eye + glm::vec3{c * d.x - s * d.y, s * d.x + c * d.y, d.z};
    };
    // Orthographic rays are parallel: the screen point moves the origin, while the direction stays
    // +z.
    if (camera.orthographic)
        return Ray{turned(camera.ScreenToWorldPoint({screen.x, screen.y, 0})), {0, 0, 1}};
    const glm::vec3 far = turned(camera.ScreenToWorldPoint({screen.x, screen.y, 1}));
    // Perspective rays all leave the eye; the point at depth 1 serves only to give the direction.
    return Ray{eye, glm::normalize(far - eye)};
}

// The negated maxDistance test below rejects NaN as well as negative values, while an infinite
// reach is accepted.
std::vector<RaycastHit> Physics3D::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    // A ray that points nowhere hits nothing (the shapes' tests would let NaN through).
    if (!(maxDistance >= 0) || !Finite(ray.origin) || !Finite(ray.direction) || ray.direction == glm::vec3(0))
        return hits;
    const TriggerSystem* triggers = World::current().FindSystem<TriggerSystem>();
    if (!triggers) return hits;
    for (Collider3D* c : triggers->Colliders3D()) {
        if (!Castable(*c, layerMask)) continue;
        RaycastHit h;
        if (c->Raycast(ray, maxDistance, h)) hits.push_back(h);
    }
    // The sort is stable, so hits at equal distance keep the order of the collider list and the
    // nearest hit is the same on each run over that list.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool Physics3D::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
    std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty()) return false;
    // On a miss the caller's hit is left as it was.
    hit = hits.front();
    return true;
}

void Physics3D::DetectTriggers(World& world) {
    TriggerSystem& triggers = world.System<TriggerSystem>();
    const std::vector<Collider3D*> all = triggers.Colliders3D();
    std::vector<std::pair<SlotId, SlotId>> now;
    // Pairs are always trigger first, solid collider second, so one contact has one form and can
    // be looked up in the earlier list. Two triggers never make a pair.
    for (Collider3D* t : all) {
        if (!t->isTrigger || !t->isActiveAndEnabled()) continue;
        for (Collider3D* o : all)
            if (o != t && !o->isTrigger && o->isActiveAndEnabled() && Overlap(*t, *o))
                now.push_back({ComponentSlot(t), ComponentSlot(o)});
    }
    std::vector<std::pair<SlotId, SlotId>> before = std::move(triggers.contacts3D);
    // The new contacts are stored before any handler runs, and the loop walks its own copy, so
    // changes to contacts3D cannot disturb it.
    triggers.contacts3D = now;
    for (auto& pair : now) {
        // A pair that still touches was announced earlier. One that parts drops out of contacts3D
        // and is announced again if it returns.
        if (std::find(before.begin(), before.end(), pair) != before.end()) continue;
        // Both objects hear of the contact, each with the other's collider.
        TellEnter(world, pair.first, pair.second);
        TellEnter(world, pair.second, pair.first);
    }
}

} // namespace engine
