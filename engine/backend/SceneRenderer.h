#pragma once
// Draws one frame of a world: cameras in depth order with their sprites,
// then every UI canvas on top.
#include "engine/backend/TextCache.h"
#include "engine/backend/TextureCache.h"

#include <glm/vec2.hpp>
#include <vector>

namespace engine {
class World;
class Camera;
class Canvas;
class GameObject;
class SpriteRenderer;
} // namespace engine

namespace engine::sdl {

class SceneRenderer {
  public:
    SceneRenderer(SDL_Renderer* renderer, TextureCache& textures, TextCache& texts)
        : renderer_(renderer), textures_(textures), texts_(texts) {}

    // Draws into `screen` (a target texture of the screen's size).
    void Render(World& world, SDL_Texture* screen, glm::ivec2 screenSize);
    // Draws one camera now, into its target or into `screen`.
    void RenderCamera(World& world, const Camera& camera, SDL_Texture* screen);

  private:
    void DrawCamera(const Camera& camera, const std::vector<SpriteRenderer*>& sprites, SDL_Texture* screen);
    void DrawCanvas(Canvas& canvas, int screenHeight);
    void DrawImage(GameObject& obj, int screenHeight);
    void DrawText(GameObject& obj, int screenHeight);
    void DrawRawImage(GameObject& obj, int screenHeight);
    static std::vector<SpriteRenderer*> SortedSprites(World& world);

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    TextCache& texts_;
};

} // namespace engine::sdl
