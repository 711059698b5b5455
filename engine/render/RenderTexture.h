#pragma once
// Off-screen render targets: textures whose texels live only on the GPU side.
// Cameras draw into them; sprites and raw images show them.
#include "engine/picture/Texture.h"

#include <memory>

namespace engine {

enum class RenderTextureFormat { ARGB32 };

struct RenderTexture : Texture {
    int depthBits = 24;
    RenderTextureFormat format = RenderTextureFormat::ARGB32;
};

// A target of at least 1 x 1 texels; it holds no CPU texels (`readable` is false).
std::shared_ptr<RenderTexture> MakeRenderTexture(int width, int height, int depthBits = 24,
                                                 RenderTextureFormat format = RenderTextureFormat::ARGB32);

} // namespace engine
