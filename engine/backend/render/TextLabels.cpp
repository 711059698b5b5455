// The label cache itself, the same in the window and on the page: each build rasterises in its
// own way (TextCache.cpp with SDL_ttf, web/PageText.cpp with the browser's canvas).
#include "engine/backend/render/TextCache.h"

#include "engine/backend/render/TextureCache.h"
#include "engine/core/Log.h"
#include "engine/render/Color.h"

#include <algorithm>
#include <fmt/format.h>

namespace engine::sdl {
namespace {
constexpr int kKeepFrames = 120;   // a label not drawn for this long is dropped
constexpr int kMaxPixelSize = 512; // larger requests are drawn at this size
} // namespace

const TextCache::Label* TextCache::Get(const std::string& text, const TextStyle& style) {
    if (text.empty() || style.pixelSize < 1) return nullptr;
    TextStyle s = style;
    s.pixelSize = std::min(s.pixelSize, kMaxPixelSize);
    const std::uint32_t rgb =
        ChannelByte(s.color.r) | (ChannelByte(s.color.g) << 8) | (ChannelByte(s.color.b) << 16);
    Key key{text, s.pixelSize, s.bold, s.outline, rgb};
    auto it = labels_.find(key);
    if (it == labels_.end()) {
        Label label;
        Surface surface(Rasterise(text, s));
        if (surface) {
            label.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
            TagTexture(label.texture.get());
            label.width = surface->w;
            label.height = surface->h;
        }
        if (!label.texture)
            // Said on the console, kept out of the run's log: what is drawn never reaches the state.
            Log::Host(LogLevel::Warning,
                      fmt::format("text '{}' at {} px cannot be drawn: {}", text, s.pixelSize,
                                  surface ? SDL_GetError() : RasteriseError()));
        else
            SDL_SetTextureBlendMode(label.texture.get(), SDL_BLENDMODE_BLEND);
        it = labels_.emplace(std::move(key), std::move(label)).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = labels_.begin(); it != labels_.end();)
        it = frame_ - it->second.lastUsed > kKeepFrames ? labels_.erase(it) : std::next(it);
}

} // namespace engine::sdl
