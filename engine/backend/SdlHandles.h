/*
 * Gives the backend's SDL windows, renderers, textures, surfaces and fonts single owners that
 * release them on destruction.
 */
#pragma once
// Owning handles for SDL objects (internal to the backend).
#include "engine/backend/SdlLibraries.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace engine::sdl {

struct Deleter {
    void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
    void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
    void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
    // Goes through CloseFont, not TTF_CloseFont, because closing changes the FreeType library that
    // the fonts share and must happen under the process-wide lock.
    void operator()(TTF_Font* p) const { CloseFont(p); }
};

using Window = std::unique_ptr<SDL_Window, Deleter>;
using Renderer = std::unique_ptr<SDL_Renderer, Deleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, Deleter>;
using Surface = std::unique_ptr<SDL_Surface, Deleter>;
using Font = std::unique_ptr<TTF_Font, Deleter>;

} // namespace engine::sdl
