#pragma once
// Descendant lookups on scene objects.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <string_view>
#include <vector>

namespace VaroLib {

struct NodeExtensions {
    // Every descendant at any depth, depth first (each object before its
    // children, siblings in order), never `self`. Without includeInactive an
    // inactive object and its whole subtree are left out.
    static std::vector<engine::GameObjectRef> GetChildren(const engine::GameObject& self,
                                                          bool includeInactive = false);
    // The first active descendant, in that order, whose name is exactly `name`.
    static engine::GameObjectRef GetChild(const engine::GameObject& self, std::string_view name);
};

struct ComponentsExtensions {
    // NodeExtensions::GetChildren of the object that carries `self`.
    static std::vector<engine::GameObjectRef> GetChildren(const engine::Component& self,
                                                          bool includeInactive = false);
};

} // namespace VaroLib
