/*
 * Passes a component's requests on through owner_ to its object and world, which runs the
 * coroutines, while the enabled flag and the list of named functions stay here. Without an owner,
 * handles come back empty and isActiveAndEnabled is false.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

SlotId ComponentSlot(const Component* c) {
    return c ? c->id_ : SlotId{};
}

GameObjectRef Component::gameObjectRef() const {
    return owner_ ? owner_->ref() : GameObjectRef{};
}
// Needs an owner: unlike gameObjectRef, there is no null check.
World& Component::world() const {
    return owner_->world();
}
Transform& Component::transform() const {
    return owner_->transform();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is already set, so the world sees the new state; setting the same value again never
    // gets here.
    if (owner_) owner_->world().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine r) {
    if (!owner_ || !owner_->activeInHierarchy()) {
        Log::Error(std::string("Coroutine couldn't be started because the the game object '") +
                   (owner_ ? owner_->name : std::string()) + "' is inactive!");
        return {};
    }
    return owner_->world().StartRoutine(*this, std::move(r));
}

void Component::StopCoroutine(RoutineHandle& h) {
    if (owner_) owner_->world().StopRoutine(h);
    h = {};
}

void Component::StopAllCoroutines() {
    // Moved out first, so the loop is unaffected if stopping a routine changes routines_.
    auto list = std::move(routines_);
    routines_.clear();
    if (!owner_) return;
    for (RoutineHandle h : list)
        owner_->world().StopRoutine(h);
}

bool Component::HasMethod(std::string_view name) const {
    for (auto& m : methods_)
        if (m.first == name) return true;
    return false;
}

bool Component::Invoke(std::string_view name) {
    for (auto& m : methods_)
        if (m.first == name) {
            // Runs a copy, which stays valid if the call itself alters methods_. Of duplicate
            // names, the first exposed wins.
            auto fn = m.second;
            fn();
            return true;
        }
    return false;
}

std::vector<std::string> Component::MethodNames() const {
    std::vector<std::string> out;
    for (auto& m : methods_)
        out.push_back(m.first);
    return out;
}

} // namespace engine
