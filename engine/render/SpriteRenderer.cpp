/*
 * Keeps the current world's ordered list of sorting layer names and turns a name into its place in
 * that order.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/World.h"

#include <algorithm>

namespace engine {
namespace {
struct SortingLayerList {
    std::vector<std::string> names{"Default"};
};
std::vector<std::string>& Layers() {
    return World::current().Local<SortingLayerList>().names;
}
} // namespace

int SortingLayerIndex(const std::string& name) {
    auto& l = Layers();
    auto it = std::find(l.begin(), l.end(), name);
    // An unknown name gets 0, the same as the first layer.
    return it == l.end() ? 0 : int(it - l.begin());
}
void SetSortingLayers(std::vector<std::string> names) {
    Layers() = std::move(names);
}
const std::vector<std::string>& SortingLayers() {
    return Layers();
}

} // namespace engine
