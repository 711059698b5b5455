#pragma once
// Draws a sprite at its object's placement; sorted by sorting layer, then order.
#include "engine/core/Component.h"
#include "engine/picture/Texture.h"
#include "engine/render/Color.h"

#include <memory>
#include <string>

namespace engine {

// Sorting layers, drawn in this order; the game adds "fade" on top.
int SortingLayerIndex(const std::string& name);
void SetSortingLayers(std::vector<std::string> names);
const std::vector<std::string>& SortingLayers();

class SpriteRenderer final : public Component {
  public:
    std::shared_ptr<Sprite> sprite;
    Color color{};
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    // Size in world units when the sprite is drawn stretched (0: the sprite's own size).
    glm::vec2 drawSize{0, 0};
    const char* TypeName() const override { return "SpriteRenderer"; }
};

} // namespace engine
