/*
 * Finds the object under a screen point and feeds each gesture the pointers pressed on its own
 * object or on one below it. While enabled, a gesture listens to its world's TouchManager; a press
 * is hit-tested, and a pointer that is taken stays held until its release or until the gesture is
 * disabled. Moves and releases are matched by pointer id alone, so a held pointer may leave the
 * object and still count. Handlers update the held pointers, then the centroid, and call the
 * subclass hook last, so hooks see the new state.
 */
#include "engine/input/Gesture.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics3D.h"
#include "engine/render/Camera.h"
#include "engine/render/UI.h"

#include <algorithm>

namespace engine {
namespace {

bool TakesPointers(const GameObject& o) {
    return o.GetComponent<UIButton>() || o.GetComponent<Gesture>();
}

bool OnCanvas(const GameObject& o) {
    for (GameObjectRef p = o.transform().parent(); p; p = p->transform().parent())
        if (p->GetComponent<Canvas>()) return true;
    return o.GetComponent<Canvas>() != nullptr;
}

// `obj` is `root` or lies below it.
bool Within(const GameObject& obj, const GameObject& root) {
    for (const GameObject* o = &obj; o;) {
        if (o == &root) return true;
        GameObjectRef p = o->transform().parent();
        o = p.get();
    }
    return false;
}

} // namespace

GameObjectRef PointerTarget(glm::vec2 screen) {
    World& w = World::current(); // a free function: the world that is stepping
    // UI first: later in hierarchy order is drawn on top.
    GameObjectRef ui;
    for (GameObjectRef r : w.HierarchyOrder()) {
        GameObject* o = r.get();
        // Objects with neither a button nor a gesture are passed over, so a plain picture on top
        // does not block a button beneath it.
        if (!o || !o->activeInHierarchy() || !TakesPointers(*o)) continue;
        auto* rect = o->GetComponent<UIRect>();
        // No early exit: a later match overwrites an earlier one, so of matches at places 3 and 7
        // in the order, 7 is returned.
        if (rect && rect->enabled() && OnCanvas(*o) && rect->Contains(screen)) ui = r;
    }
    if (ui) return ui;
    Camera* cam = Camera::main();
    if (!cam) return {};
    RaycastHit hit;
    // A 3D hit wins over any 2D collider, whatever their depths.
    if (Physics3D::Raycast(Physics3D::ScreenPointToRay(*cam, screen), hit))
        if (Collider3D* c = hit.collider.get()) return c->gameObjectRef();
    const glm::vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    const auto under = Physics2D::OverlapPointAll({world.x, world.y});
    if (!under.empty()) return under.front()->gameObjectRef();
    return {};
}

bool Gesture::ScreenPositionHit(RaycastHit& hit) const {
    Camera* cam = Camera::main();
    return cam && Physics3D::Raycast(Physics3D::ScreenPointToRay(*cam, screenPosition_), hit);
}

void Gesture::OnEnable() {
    TouchManager& touch = world().System<TouchManager>();
    pressedSub_ = touch.pointersPressed.Add([this](const PointerEventArgs& e) { Pressed(e); });
    updatedSub_ = touch.pointersUpdated.Add([this](const PointerEventArgs& e) { Updated(e); });
    releasedSub_ = touch.pointersReleased.Add([this](const PointerEventArgs& e) { Released(e); });
}

void Gesture::OnDisable() {
    TouchManager& touch = world().System<TouchManager>();
    touch.pointersPressed.Remove(pressedSub_);
    touch.pointersUpdated.Remove(updatedSub_);
    touch.pointersReleased.Remove(releasedSub_);
    // The hook runs only if pointers were held, and finds the list already empty;
    // OnPointersRemoved is not called for them.
    if (!pointers_.empty()) {
        pointers_.clear();
        OnReset();
    }
}

void Gesture::UpdateCentroid() {
    // With nothing held the last position stays, which Released relies on, and the division by
    // zero is avoided.
    if (pointers_.empty()) return;
    glm::vec2 sum{0, 0};
    for (auto& p : pointers_)
        sum += p.position;
    screenPosition_ = sum / float(pointers_.size());
}

void Gesture::Pressed(const PointerEventArgs& e) {
    int added = 0;
    for (const Pointer& p : e.pointers) {
        // An id already held is skipped, so a repeated press cannot enter twice or raise `added`.
        if (std::any_of(pointers_.begin(), pointers_.end(), [&](const Pointer& q) { return q.id == p.id; }))
            continue;
        GameObjectRef target = PointerTarget(p.position);
        if (!target || !Within(*target, gameObject())) continue;
        pointers_.push_back(p);
        ++added;
    }
    if (added == 0) return;
    UpdateCentroid();
    OnPointersAdded(added);
}

void Gesture::Updated(const PointerEventArgs& e) {
    bool moved = false;
    for (const Pointer& p : e.pointers)
        for (auto& q : pointers_)
            if (q.id == p.id && q.position != p.position) {
                q.position = p.position;
                moved = true;
            }
    if (!moved) return;
    UpdateCentroid();
    OnPointersMoved();
}

void Gesture::Released(const PointerEventArgs& e) {
    int removed = 0;
    glm::vec2 lastLift = screenPosition_;
    for (const Pointer& p : e.pointers) {
        auto it =
            std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& q) { return q.id == p.id; });
        if (it == pointers_.end()) continue;
        lastLift = p.position;
        pointers_.erase(it);
        ++removed;
    }
    if (removed == 0) return;
    // Must precede UpdateCentroid, which leaves this value alone once the list is empty. If
    // pointers remain, the centroid jumps instead: lifting (10,0) beside (30,20) moves it from
    // (20,10) to (30,20) without OnPointersMoved.
    if (pointers_.empty()) screenPosition_ = lastLift; // where the gesture ended
    UpdateCentroid();
    OnPointersRemoved(removed);
}

} // namespace engine
