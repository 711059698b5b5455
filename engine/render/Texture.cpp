/*
 * Builds a sprite that spans a whole texture.
 */
#include "engine/render/Texture.h"

namespace engine {

std::shared_ptr<Sprite> MakeSprite(std::string name, std::shared_ptr<Texture> tex, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->pixelSize = {float(tex->width), float(tex->height)};
    // Moving tex empties it, so its size is read first.
    s->texture = std::move(tex);
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

} // namespace engine
