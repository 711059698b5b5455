/*
 * Registers the fade sorting layer once: a local copy of the list is searched, extended and set
 * back, so repeated calls add nothing.
 */
#include "lib/presentation/FadeLayer.h"

#include "engine/render/SpriteRenderer.h"

#include <algorithm>

namespace VaroLib {

void EnsureFadeSortingLayer() {
    std::vector<std::string> layers = engine::SortingLayers();
    if (std::find(layers.begin(), layers.end(), FADE_LAYER_NAME) != layers.end()) return;
    layers.push_back(FADE_LAYER_NAME);
    engine::SetSortingLayers(std::move(layers));
}

} // namespace VaroLib
