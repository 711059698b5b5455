#pragma once
// Draws one frame of a world: cameras in depth order with their sprites,
// then every UI canvas on top. The frame is first listed as drawing steps; when
// the list differs from the last frame's only in a part of the screen (a picture
// changed in a known rectangle, a label moved), only that part is drawn again.
#include "engine/backend/render/FrameDamage.h"
#include "engine/backend/render/TextCache.h"
#include "engine/backend/render/TextureCache.h"

#include <glm/vec2.hpp>
#include <optional>
#include <vector>

namespace engine {
class World;
class Camera;
class Canvas;
class GameObject;
class SpriteRenderer;
} // namespace engine

namespace engine::sdl {

// The part of the screen the last Render drew.
struct DrawnArea {
    bool whole = true;
    PixelRect rect; // when not whole; empty: nothing was drawn
};

class SceneRenderer {
  public:
    SceneRenderer(SDL_Renderer* renderer, TextureCache& textures, TextCache& texts);

    // Draws into `screen` (a target texture of the screen's size), which keeps the
    // last frame drawn into it.
    void Render(World& world, SDL_Texture* screen, glm::ivec2 screenSize);
    // Draws one camera now, into its target or into `screen`.
    void RenderCamera(World& world, const Camera& camera, SDL_Texture* screen);
    // The screen's contents are lost (the renderer reset its targets): draw it all next time.
    void Forget() { previousValid_ = false; }
    const DrawnArea& lastDrawn() const { return lastDrawn_; }

  private:
    // A drawing step with the SDL objects it uses in this frame.
    struct Planned {
        DrawStep step;
        SDL_Texture* target = nullptr;
        SDL_Texture* texture = nullptr;
        const Texture* source = nullptr; // the texels behind `texture`, when it holds a picture
    };
    struct View {
        SDL_Texture* target = nullptr;
        PixelRect rect; // the view area, in target pixels
        PixelRect clip; // in view pixels; empty: none
    };

    void ListCamera(const Camera& camera, const std::vector<SpriteRenderer*>& sprites, SDL_Texture* screen);
    void ListCanvas(Canvas& canvas, int screenHeight);
    void ListImage(GameObject& obj, int screenHeight);
    void ListText(GameObject& obj, int screenHeight);
    void ListRawImage(GameObject& obj, int screenHeight);
    void ListCopy(const DrawnTexture& tex, SDL_Rect src, SDL_FRect dst, double angle,
                  const SDL_FPoint* centre, int flip, Color tint, bool mayCopy);
    static std::vector<SpriteRenderer*> SortedSprites(World& world);

    // The damage grown until every step that crosses its edge draws there as it
    // would whole; empty optional: draw everything.
    std::optional<PixelRect> DamageToDraw(glm::ivec2 screenSize, SDL_Texture* screen);
    bool DrawsExactlyWhenCut(const Planned& p, PixelRect damage, glm::ivec2 screenSize) const;
    // How a part of a scaled picture is drawn so that it matches the whole: stretched
    // by hand and copied texel for pixel, or by nearest texel, doubled, and drawn at
    // half size by SDL's own scaling blit (which blends with its own rounding).
    enum class PartMethod { None, Linear, Nearest, NearestDoubled };
    PartMethod StretchedByHand(const Planned& p, glm::ivec2 screenSize) const;
    void Draw(const std::vector<Planned>& steps, const PixelRect* damage, glm::ivec2 screenSize,
              SDL_Texture* screen);
    void Apply(const Planned& p, const PixelRect* damage);
    void DrawStretchedPart(const Planned& p, PixelRect part, PartMethod method);
    struct Scratch {
        TexturePtr texture;
        glm::ivec2 size{0, 0};
    };
    SDL_Texture* ScratchOf(Scratch& s, int width, int height, SDL_ScaleMode scale);

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    TextCache& texts_;
    bool software_ = false;       // SDL's software renderer: a cut scaled picture samples differently
    bool stretchMatches_ = false; // our part stretch gives the software renderer's pixels
    View view_;
    std::vector<Planned> steps_, previous_;
    bool previousValid_ = false;
    SDL_Texture* previousScreen_ = nullptr;
    glm::ivec2 previousSize_{0, 0};
    DrawnArea lastDrawn_;
    Scratch scratch_, doubled_; // a stretched part on its way to the screen
    std::vector<std::uint32_t> stretched_;
};

} // namespace engine::sdl
