/*
 * Builds a plain white sprite on a name's first request and returns that same one afterwards.
 */
#include "content/Art.h"

#include <map>

namespace content {

std::shared_ptr<engine::Sprite> ArtSprite(const std::string& name) {
    static std::map<std::string, std::shared_ptr<engine::Sprite>> cache;
    // A new name inserts null here, filled below through this reference.
    auto& s = cache[name];
    if (!s) {
        auto tex = std::make_shared<engine::Texture>(name, 4, 4);
        for (auto& t : tex->texels) t = engine::PackRGBA(255, 255, 255, 255);
        s = engine::MakeSprite(name, tex, 4);
    }
    return s;
}

} // namespace content
