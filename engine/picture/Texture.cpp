/*
 * Tracks which part of a texture changed, so that a backend can upload less, and makes sprites
 * covering a whole texture. ApplyRect files its rectangle under a new version in a small ring;
 * ChangedSince joins the records after a given version.
 */
#include "engine/picture/Texture.h"

#include <algorithm>

namespace engine {

void Texture::ApplyRect(TexelRect rect) {
    const int x0 = std::clamp(rect.x, 0, width), x1 = std::clamp(rect.x + std::max(rect.width, 0), 0, width);
    const int y0 = std::clamp(rect.y, 0, height),
              y1 = std::clamp(rect.y + std::max(rect.height, 0), 0, height);
    ++version;
    changes_[version % kKeptChanges] = Change{version, TexelRect{x0, y0, x1 - x0, y1 - y0}};
}

bool Texture::ChangedSince(std::uint64_t since, TexelRect& changed) const {
    // The ring holds eight versions: at version 12, since 4 can still be answered, since 3 cannot.
    if (since > version || version - since > kKeptChanges) return false;
    int x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (std::uint64_t v = since + 1; v <= version; ++v) {
        const Change& c = changes_[v % kKeptChanges];
        // Another version in the slot means v was raised without a rectangle, so the whole texture
        // counts as changed.
        if (c.version != v) return false;
        if (c.rect.empty()) continue;
        x0 = std::min(x0, c.rect.x);
        y0 = std::min(y0, c.rect.y);
        x1 = std::max(x1, c.rect.x + c.rect.width);
        y1 = std::max(y1, c.rect.y + c.rect.height);
    }
    changed = x1 > x0 && y1 > y0 ? TexelRect{x0, y0, x1 - x0, y1 - y0} : TexelRect{};
    return true;
}

std::shared_ptr<Sprite> MakeSprite(std::string name, std::shared_ptr<Texture> tex, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->pixelSize = {float(tex->width), float(tex->height)};
    s->texture = std::move(tex);
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

} // namespace engine
