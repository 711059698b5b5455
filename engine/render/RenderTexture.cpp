/*
 * Creates a render target's description, raising each side to at least 1 and leaving the texel
 * buffer empty, so Get and Set must not be used.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace engine {

std::shared_ptr<RenderTexture> MakeRenderTexture(int width, int height, int depthBits,
                                                 RenderTextureFormat format) {
    auto t = std::make_shared<RenderTexture>();
    t->width = std::max(width, 1);
    t->height = std::max(height, 1);
    t->readable = false;
    t->depthBits = depthBits;
    t->format = format;
    return t;
}

} // namespace engine
