/*
 * Derives an object's world placement from the local values along its parent chain, and passes
 * activity changes, new components and named messages on to the world or the components. World
 * values are not stored: each query walks the parents again, so a moved parent shows at once in
 * its children. Positions go through the full affine chain, while angles are summed and scales
 * multiplied level by level. Changes of parent go through the world, so that the child lists and
 * the parent link change together.
 */
#include "engine/core/GameObject.h"

#include "engine/core/PortableMath.h"

#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ResolveObject and ResolveComponent live in World.cpp, next to the current world.
GameObjectRef::GameObjectRef(GameObject* obj) : id_(obj ? obj->id() : SlotId{}) {}
SlotId ComponentSlot(const Component* c);

namespace {
// 2D affine placement plus a separate z scale and offset.
struct Affine {
    // (a, b) is where the x axis lands and (c, d) where the y axis does; the defaults are the
    // identity.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, sz = 1, tz = 0;
    glm::vec3 Apply(glm::vec3 v) const {
        return {a * v.x + c * v.y + tx, b * v.x + d * v.y + ty, sz * v.z + tz};
    }
    // With this at x 10 and scale 2, a local x of 3 gives tx = 2 * 3 + 10 = 16.
    Affine Then(const Affine& local) const { // this ∘ local
        Affine r;
        r.a = a * local.a + c * local.b;
        r.b = b * local.a + d * local.b;
        r.c = a * local.c + c * local.d;
        r.d = b * local.c + d * local.d;
        r.tx = a * local.tx + c * local.ty + tx;
        r.ty = b * local.tx + d * local.ty + ty;
        r.sz = sz * local.sz;
        r.tz = sz * local.tz + tz;
        return r;
    }
    glm::vec3 ApplyInverse(glm::vec3 w) const {
        const float det = a * d - b * c;
        const float x = w.x - tx, y = w.y - ty;
        // A zero x or y scale flattens the plane and has no inverse, so the answer is the local
        // origin, z included.
        if (det == 0) return {0, 0, 0};
        return {(d * x - c * y) / det, (-b * x + a * y) / det, sz != 0 ? (w.z - tz) / sz : 0.0f};
    }
};

// Quarter turns are exact so that cells never drift when blocks turn; the rest are the
// same bits on every machine.
void SinCos(float degrees, float& s, float& c) {
    portable::SinCosDegrees(degrees, s, c);
}

Affine LocalAffine(const Transform& t) {
    float s, c;
    SinCos(t.localAngle, s, c);
    Affine m;
    // Scale applies before the turn: at 90 degrees with scale (2, 1), a = 0 and b = 2, so the x
    // axis points up with length 2.
    m.a = c * t.localScale.x;
    m.b = s * t.localScale.x;
    m.c = -s * t.localScale.y;
    m.d = c * t.localScale.y;
    m.tx = t.localPosition.x;
    m.ty = t.localPosition.y;
    m.sz = t.localScale.z;
    m.tz = t.localPosition.z;
    return m;
}

Affine WorldAffine(const Transform& t) {
    Affine local = LocalAffine(t);
    if (GameObject* p = t.parentObject()) return WorldAffine(p->transform()).Then(local);
    return local;
}
} // namespace

GameObjectRef Transform::GetChild(int i) const {
    if (i < 0 || i >= int(children_.size())) return {};
    return children_[std::size_t(i)];
}

glm::vec3 Transform::position() const {
    // Only the parents' affines count here: an object's own turn and scale do not move its own
    // origin.
    if (GameObject* p = parentObject()) return WorldAffine(p->transform()).Apply(localPosition);
    return localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    if (GameObject* p = parentObject())
        localPosition = WorldAffine(p->transform()).ApplyInverse(world);
    else
        localPosition = world;
}

// The sum is not wrapped: 270 under a parent at 180 gives 450.
float Transform::angle() const {
    float a = localAngle;
    for (GameObject* p = parentObject(); p; p = p->transform().parentObject())
        a += p->transform().localAngle;
    return a;
}

// Axes multiply without regard to turns: a parent scale of (2, 1, 1) still doubles x for a child
// turned by 90 degrees.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale;
    for (GameObject* p = parentObject(); p; p = p->transform().parentObject())
        s *= p->transform().localScale;
    return s;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return WorldAffine(*this).Apply(local);
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return WorldAffine(*this).ApplyInverse(world);
}

void Transform::SetParent(GameObjectRef newParent, bool keepWorld) {
    // Read before the move, since all three depend on the old parent chain.
    const glm::vec3 worldPos = position();
    const float worldAngle = angle();
    const glm::vec3 worldScale = lossyScale();
    // A parent inside our own subtree would make a cycle.
    for (GameObject* p = newParent.get(); p; p = p->transform().parent().get())
        if (p == owner_) return;
    owner_->world().MoveInHierarchy(*owner_, newParent);
    if (keepWorld) {
        SetPosition(worldPos);
        // parent_ is the new parent by now: a world angle of 90 under a parent at 30 becomes a
        // local 60.
        localAngle = worldAngle - (parent_ ? parent_->transform().angle() : 0.0f);
        // Dividing undoes lossyScale's product, 6 under a parent of 2 giving 3; an axis where the
        // parent's scale is zero keeps its local value.
        const glm::vec3 parentScale = parent_ ? parent_->transform().lossyScale() : glm::vec3(1, 1, 1);
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0) localScale[i] = worldScale[i] / parentScale[i];
    }
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->transform_.parentObject())
        if (!o->active_) return false;
    return true;
}

void GameObject::SetActive(bool on) {
    if (active_ == on) return;
    // Under an inactive parent the flag changes but the effective state does not, so no hooks run.
    const bool was = activeInHierarchy();
    active_ = on;
    const bool now = activeInHierarchy();
    if (was != now) world_->OnActiveChanged(*this, now);
}

Component& GameObject::Attach(std::unique_ptr<Component> c) {
    return world_->AttachComponent(*this, std::move(c));
}

bool GameObject::SendMessage(const std::string& method) {
    bool any = false;
    // Copy the ids: an operation may add components or destroy this object.
    std::vector<SlotId> ids;
    for (auto& c : components_)
        ids.push_back(c->id_);
    for (SlotId id : ids)
        if (Component* c = world_->ResolveComponent(id))
            if (c->HasMethod(method)) {
                c->Invoke(method);
                any = true;
            }
    return any;
}

} // namespace engine
