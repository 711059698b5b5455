/*
 * Keeps the colliders that attach themselves and turns overlaps into trigger calls. Each Run first
 * drops removed colliders, then Detect2D pairs every active 2D trigger with the active non-trigger
 * colliders it overlaps and compares the sorted pairs with those of the previous run. A pair in
 * both lists gets Stay, a new one Enter, a vanished one Exit. 3D contacts are left to Physics3D.
 */
#include "engine/physics/Triggers.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics3D.h"

#include <algorithm>

namespace engine {

bool TriggerSystem::Contact::operator<(const Contact& o) const {
    // The frame is left out of the order, so a contact found at frame 8 matches the same pair
    // stored at frame 7 and counts as Stay. A different gen makes it another contact.
    if (trigger.index != o.trigger.index) return trigger.index < o.trigger.index;
    if (trigger.gen != o.trigger.gen) return trigger.gen < o.trigger.gen;
    if (other.index != o.other.index) return other.index < o.other.index;
    return other.gen < o.other.gen;
}

void TriggerSystem::Add(Collider2D& c) {
    colliders2D_.Add(c);
}
void TriggerSystem::Add(Collider3D& c) {
    colliders3D_.Add(c);
}

std::vector<Collider2D*> TriggerSystem::Colliders2D() const {
    return colliders2D_.Live();
}
std::vector<Collider3D*> TriggerSystem::Colliders3D() const {
    return colliders3D_.Live();
}

void TriggerSystem::Run(World& world) {
    colliders2D_.DropRemoved();
    colliders3D_.DropRemoved();
    Detect2D(world);
    // Contacts left from an earlier step keep the 3D pass running even when no 3D collider is
    // listed any more.
    if (!colliders3D_.empty() || !contacts3D.empty()) Physics3D::DetectTriggers(world);
}

namespace {
void Tell(Component& c, TriggerCall call, Collider2D& other) {
    switch (call) {
    case TriggerCall::Enter:
        c.OnTriggerEnter2D(other);
        break;
    case TriggerCall::Stay:
        c.OnTriggerStay2D(other);
        break;
    case TriggerCall::Exit:
        c.OnTriggerExit2D(other);
        break;
    }
}
} // namespace

void TriggerSystem::Detect2D(World& world) {
    std::vector<Collider2D*> all = Colliders2D();
    std::vector<Collider2D*> triggers;
    for (auto* c : all)
        if (c->isTrigger && c->isActiveAndEnabled()) triggers.push_back(c);
    std::vector<Contact> now;
    for (auto* t : triggers)
        for (auto* o : all)
            if (o != t && !o->isTrigger && o->isActiveAndEnabled() && t->Overlaps(*o))
                now.push_back({ComponentSlot(t), ComponentSlot(o), Time::frameCount()});
    std::sort(now.begin(), now.end());
    auto tell = [&](SlotId a, SlotId b, TriggerCall call) {
        // Slots are resolved anew for each contact, as an earlier call may have destroyed a
        // collider; then neither side is told, not even of an Exit.
        auto* ca = static_cast<Collider2D*>(world.ResolveComponent(a));
        auto* cb = static_cast<Collider2D*>(world.ResolveComponent(b));
        if (!ca || !cb) return;
        // Both objects hear of the contact, each with the other's collider.
        for (auto [self, other] : {std::pair{ca, cb}, std::pair{cb, ca}}) {
            GameObjectRef obj = self->gameObjectRef();
            SlotId otherId = ComponentSlot(other);
            // Ids are gathered before the first call because a callback may add or remove
            // components, which would upset a walk over the live list. Components added meanwhile
            // miss this call.
            std::vector<SlotId> ids;
            for (auto& c : obj->components())
                ids.push_back(ComponentSlot(c.get()));
            for (SlotId id : ids) {
                Component* c = world.ResolveComponent(id);
                auto* oc = static_cast<Collider2D*>(world.ResolveComponent(otherId));
                if (c && oc) Tell(*c, call, *oc);
            }
        }
    };
    // The new list is stored before any call goes out, and both loops walk local copies that
    // callbacks cannot reach.
    std::vector<Contact> before = std::move(contacts2D_);
    contacts2D_ = now;
    for (auto& c : now) {
        const bool had = std::binary_search(before.begin(), before.end(), c);
        tell(c.trigger, c.other, had ? TriggerCall::Stay : TriggerCall::Enter);
    }
    for (auto& c : before)
        if (!std::binary_search(now.begin(), now.end(), c)) tell(c.trigger, c.other, TriggerCall::Exit);
}

// Colliders are listed when created, not when woken, so that point queries
// keep creation order even for objects that were hidden at first.
void Collider2D::Attached() {
    world().System<TriggerSystem>().Add(*this);
}
void Collider3D::Attached() {
    world().System<TriggerSystem>().Add(*this);
}

} // namespace engine
