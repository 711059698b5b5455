// The window's labels, rasterised with SDL_ttf (the page's: web/PageText.cpp).
#include "engine/backend/render/TextCache.h"

#include <algorithm>
#include <fmt/format.h>

namespace engine::sdl {
namespace {
// Whole pixels and never below 1: size 16 gives 1, size 28 gives 2.
int OutlineWidth(int pixelSize) {
    return std::max(1, pixelSize / 14);
}
} // namespace

// Stops at the first font that fails; `error` is written only then.
bool TextCache::FontsAvailable(std::string& error) {
    for (const char* path : {kRegularFont, kBoldFont}) {
        Font f(OpenFont(path, 16));
        if (!f) {
            error =
                fmt::format("cannot open the font {}: {} (install fonts-dejavu-core)", path, TTF_GetError());
            return false;
        }
    }
    return true;
}

// The outline is a setting of the font object itself, so it is part of the key. A font that fails
// to open leaves an empty slot and is tried again on the next call.
TTF_Font* TextCache::FontFor(int pixelSize, bool bold, int outline) {
    auto& font = fonts_[{pixelSize, bold, outline}];
    if (!font) {
        font.reset(OpenFont(bold ? kBoldFont : kRegularFont, pixelSize));
        if (font && outline > 0) TTF_SetFontOutline(font.get(), outline);
        if (font) TTF_SetFontWrappedAlign(font.get(), TTF_WRAPPED_ALIGN_CENTER);
    }
    return font.get();
}

SDL_Surface* TextCache::Rasterise(const std::string& text, const TextStyle& style) {
    // Only the wrapped call breaks lines; its width of 0 breaks at newlines alone.
    const bool multiLine = text.find('\n') != std::string::npos;
    auto render = [&](TTF_Font* font, SDL_Color c) -> SDL_Surface* {
        if (!font) return nullptr;
        return multiLine ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), c, 0)
                         : TTF_RenderUTF8_Blended(font, text.c_str(), c);
    };
    // Alpha stays at 255 because Get's key holds just red, green and blue.
    const SDL_Color fill{ChannelByte(style.color.r), ChannelByte(style.color.g), ChannelByte(style.color.b),
                         255};
    Surface body(render(FontFor(style.pixelSize, style.bold, 0), fill));
    if (!body || !style.outline) return body.release();
    // A dark rim drawn with the outlined font, the text itself centred on it.
    const int o = OutlineWidth(style.pixelSize);
    // If the rim fails, the plain text is still returned.
    Surface rim(render(FontFor(style.pixelSize, style.bold, o), SDL_Color{20, 24, 40, 255}));
    if (!rim) return body.release();
    SDL_SetSurfaceBlendMode(body.get(), SDL_BLENDMODE_BLEND);
    // The outline adds `o` pixels on each side, so the text moves in by that much.
    SDL_Rect at{o, o, body->w, body->h};
    SDL_BlitSurface(body.get(), nullptr, rim.get(), &at);
    return rim.release();
}

const char* TextCache::RasteriseError() {
    return TTF_GetError();
}

} // namespace engine::sdl
