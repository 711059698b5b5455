#pragma once
// GPU copies of the engine's CPU textures, uploaded on first use and again
// when a texture's version changes (only the rectangles it marked, when it
// marked them); render targets for cameras; white shapes
// for tinted UI rectangles.
#include "engine/backend/SdlHandles.h"
#include "engine/backend/render/FrameDamage.h"
#include "engine/picture/Texture.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace engine::sdl {

// Gives a texture an identity of its own (kept in its user data): unlike its address,
// it is never taken again by a later texture.
void TagTexture(SDL_Texture* texture);
// The identity TagTexture gave, or 0.
std::uint64_t TextureTag(SDL_Texture* texture);

// What the cache knows of a texture it handed out for drawing.
struct DrawnTexture {
    SDL_Texture* gpu = nullptr;
    bool opaque = false;             // every texel is known to have full alpha
    bool target = false;             // a render target: its contents change without a version
    std::uint64_t version = 0;       // the version uploaded
    const Texture* source = nullptr; // the texels uploaded (not for targets)
};

class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

    // The texture to draw `texture` with, or null when it cannot be drawn
    // (a warning is logged once for such a texture). `opaque`, when given, is
    // set when every texel is known to have full alpha.
    SDL_Texture* Get(const std::shared_ptr<Texture>& texture, bool* opaque = nullptr);
    // The same, with what a frame's drawing list needs to know of it.
    DrawnTexture Describe(const std::shared_ptr<Texture>& texture);
    // The texels of the texture tagged `tag` that changed from version `from` to `to`,
    // when they were sent to it in one upload (rows top-down); empty otherwise.
    std::optional<PixelRect> ChangedTexels(std::uint64_t tag, std::uint64_t from, std::uint64_t to) const;
    // The texel format of uploaded textures: ARGB8888 where the renderer takes it.
    std::uint32_t Format();
    // The render target that stands for `texture` (its size), made on first use.
    SDL_Texture* Target(const std::shared_ptr<Texture>& texture);
    // A white rounded rectangle of this pixel size, to be tinted.
    SDL_Texture* RoundedRect(int width, int height, int radius);
    // Forgets textures that no longer exist.
    void Sweep();

  private:
    struct Entry {
        std::weak_ptr<Texture> owner; // guards against a new texture at a reused address
        TexturePtr gpu;
        int width = 0, height = 0;
        std::uint64_t version = 0;
        bool target = false;
        bool opaque = false; // every texel uploaded has full alpha
        // The last upload: versions from and to, and its rectangle (rows top-down).
        std::uint64_t uploadedFrom = 0;
        PixelRect uploaded;
    };
    Entry& EntryFor(const std::shared_ptr<Texture>& texture);
    bool Upload(Entry& e, const Texture& t);
    // Sends the texels of `r` (engine rows, bottom-up) to the same rectangle of `gpu`.
    void UploadRect(SDL_Texture* gpu, const Texture& t, TexelRect r);
    void WarnOnce(const Texture& t, const char* why);
    void
    ClearTarget(SDL_Texture* target); // transparent black; the renderer's target and drawing state are kept

    SDL_Renderer* renderer_;
    std::map<const Texture*, Entry> entries_;
    std::map<std::tuple<int, int, int>, TexturePtr> shapes_;
    std::set<const Texture*> warned_;
    std::vector<std::uint32_t> flipped_; // upload scratch, rows turned top-down
    std::uint32_t format_ = 0;
};

} // namespace engine::sdl
