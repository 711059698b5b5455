/*
 * Flattens the tree below an object into a list by recursion, and answers the name lookup by
 * scanning that list.
 */
#include "lib/util/NodeExtensions.h"

namespace VaroLib {
namespace {

// Appends to `out` and never clears it, so each level of the recursion adds after its parent. A
// child whose handle resolves to nothing is skipped even when inactive objects are wanted.
void CollectDescendants(const engine::GameObject& node, bool includeInactive,
                        std::vector<engine::GameObjectRef>& out) {
    for (const engine::GameObjectRef& child : node.transform().children()) {
        const engine::GameObject* obj = child.get();
        if (!obj || (!includeInactive && !obj->activeInHierarchy())) continue;
        out.push_back(child);
        CollectDescendants(*obj, includeInactive, out);
    }
}

} // namespace

std::vector<engine::GameObjectRef> NodeExtensions::GetChildren(const engine::GameObject& self,
                                                               bool includeInactive) {
    std::vector<engine::GameObjectRef> out;
    CollectDescendants(self, includeInactive, out);
    return out;
}

// Depth comes before breadth: with children A and X, where A also holds an X, the X under A is
// returned.
engine::GameObjectRef NodeExtensions::GetChild(const engine::GameObject& self, std::string_view name) {
    for (const engine::GameObjectRef& r : GetChildren(self, false))
        if (r->name == name) return r;
    return {};
}

std::vector<engine::GameObjectRef> ComponentsExtensions::GetChildren(const engine::Component& self,
                                                                     bool includeInactive) {
    return NodeExtensions::GetChildren(self.gameObject(), includeInactive);
}

} // namespace VaroLib
