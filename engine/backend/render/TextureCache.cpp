/*
 * Turns engine textures into SDL textures and keeps them between frames, uploading texels again
 * only when a texture's version differs from the stored one. Get sorts out which kind an entry is:
 * a picture filled by Upload, or a render target made by Target, whose pixels no upload replaces.
 * Describe adds version and source to that answer, and ChangedTexels tells which rectangle the
 * last upload replaced; both rest on the versions Upload stores. Entries refer to their engine
 * textures weakly, and Sweep drops those whose texture is gone. Rounded rectangles are cached
 * apart, by size and radius.
 */
#include "engine/backend/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/Paint.h"

#include <algorithm>
#include <atomic>
#include <fmt/format.h>
#include <vector>

namespace engine::sdl {
namespace {
constexpr std::size_t kMaxShapes = 256; // distinct UI rectangle sizes kept at once

// Whether every texel of `r` has full alpha.
bool Opaque(const Texture& t, TexelRect r) {
    // Colour bits start at zero and stay zero, so the final comparison sees alpha alone. One texel
    // below 255 clears a bit for good; an empty rectangle counts as opaque.
    std::uint32_t all = 0xFF000000u;
    for (int y = r.y; y < r.y + r.height; ++y) {
        const std::uint32_t* row = &t.texels[std::size_t(y) * t.width + std::size_t(r.x)];
        for (int x = 0; x < r.width; ++x)
            all &= row[x];
    }
    return all == 0xFF000000u;
}
} // namespace

// Numbers start at 1, which leaves 0 for null or untagged textures. A new texture may get the
// address of a freed one, but its number differs.
void TagTexture(SDL_Texture* texture) {
    static std::atomic<std::uint64_t> next{0};
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the user data holds a number, never followed
    if (texture) SDL_SetTextureUserData(texture, reinterpret_cast<void*>(std::uintptr_t(++next)));
}

std::uint64_t TextureTag(SDL_Texture* texture) {
    return texture ? std::uint64_t(reinterpret_cast<std::uintptr_t>(SDL_GetTextureUserData(texture))) : 0;
}

// The map is keyed by address, which a new texture can inherit from a destroyed one. The weak
// owner tells them apart, and the stale entry with its SDL texture is dropped.
TextureCache::Entry& TextureCache::EntryFor(const std::shared_ptr<Texture>& texture) {
    Entry& e = entries_[texture.get()];
    if (e.owner.lock() != texture) {
        e = Entry{};
        e.owner = texture;
    }
    return e;
}

// Remembers the texture's address, not the reason, so a second problem with the same texture is
// not reported.
void TextureCache::WarnOnce(const Texture& t, const char* why) {
    if (warned_.insert(&t).second)
        Log::Host(LogLevel::Warning,
                  fmt::format("texture '{}' ({}x{}) is not drawn: {}", t.name, t.width, t.height, why));
}

bool TextureCache::Upload(Entry& e, const Texture& t) {
    if (t.width <= 0 || t.height <= 0) {
        WarnOnce(t, "it has no texels");
        return false;
    }
    // Opaque and UploadRect index the texels by width and height, so a short array must be stopped
    // here.
    if (t.texels.size() != std::size_t(t.width) * std::size_t(t.height)) {
        WarnOnce(t, "its texel count does not match its size");
        return false;
    }
    TexelRect changed{0, 0, t.width, t.height};
    if (!e.gpu || e.width != t.width || e.height != t.height) {
        e.gpu.reset(SDL_CreateTexture(renderer_, Format(), SDL_TEXTUREACCESS_STATIC, t.width, t.height));
        TagTexture(e.gpu.get());
        e.target = false;
        if (!e.gpu) {
            WarnOnce(t, SDL_GetError());
            return false;
        }
        e.width = t.width;
        e.height = t.height;
        SDL_SetTextureBlendMode(e.gpu.get(), SDL_BLENDMODE_BLEND);
    } else if (!t.ChangedSince(e.version, changed)) {
        // No rectangle is known for the step from the stored version, so everything is sent.
        changed = TexelRect{0, 0, t.width, t.height};
    }
    // Set on each upload and not just at creation, so a changed filterPoint arrives with the next
    // one.
    SDL_SetTextureScaleMode(e.gpu.get(), t.filterPoint ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // A whole upload finds out afresh; a rectangle can only take opacity away.
    const bool whole = changed == TexelRect{0, 0, t.width, t.height};
    if (whole || e.opaque) e.opaque = Opaque(t, changed);
    if (!changed.empty()) UploadRect(e.gpu.get(), t, changed);
    // Must come before the version is overwritten below: the old and new numbers together name the
    // step that `uploaded` describes.
    e.uploadedFrom = e.version;
    // Kept in SDL's top-down rows: in a picture 10 high, engine rows 2 to 4 become y = 10 - 2 - 3
    // = 5, height 3.
    e.uploaded = PixelRect{changed.x, t.height - changed.y - changed.height, changed.width, changed.height};
    e.version = t.version;
    return true;
}

void TextureCache::UploadRect(SDL_Texture* gpu, const Texture& t, TexelRect r) {
    // Engine rows run bottom-up, SDL rows top-down. The scratch rows are kept, so that a
    // picture uploaded every frame allocates and clears nothing.
    flipped_.resize(std::size_t(r.width) * std::size_t(r.height));
    const bool swapRedBlue = Format() == SDL_PIXELFORMAT_ARGB8888;
    for (int row = 0; row < r.height; ++row) {
        const int y = r.y + r.height - 1 - row; // engine row shown as SDL row `row` of the rectangle
        const std::uint32_t* from = &t.texels[std::size_t(y) * t.width + std::size_t(r.x)];
        std::uint32_t* to = &flipped_[std::size_t(row) * r.width];
        if (!swapRedBlue) {
            std::copy_n(from, r.width, to);
            continue;
        }
        for (int x = 0; x < r.width; ++x) { // the same pass turns 0xAABBGGRR into 0xAARRGGBB
            const std::uint32_t v = from[x];
            // Green and alpha stay in place while the outer colour bytes trade places: 0xFF102030
            // becomes 0xFF302010.
            to[x] = (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
        }
    }
    const SDL_Rect area{r.x, t.height - r.y - r.height, r.width, r.height};
    // SDL copies the rows during the call, so the scratch can be reused at once.
    SDL_UpdateTexture(gpu, &area, flipped_.data(), r.width * 4);
}

// Asked of the renderer once. Upload creates textures in this format and UploadRect orders the
// bytes by it, so it must not change afterwards.
std::uint32_t TextureCache::Format() {
    if (format_ != 0) return format_;
    // The renderer's own order first: SDL's software renderer blends and scales its
    // native ARGB quickly but converts any other format texel by texel, every draw.
    format_ = SDL_PIXELFORMAT_RGBA32;
    SDL_RendererInfo info{};
    // If the query fails, RGBA32 stands.
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888) format_ = SDL_PIXELFORMAT_ARGB8888;
    return format_;
}

// The order of the checks matters: targets are answered before any version is compared, as their
// pixels do not come from texels. They report as not opaque.
SDL_Texture* TextureCache::Get(const std::shared_ptr<Texture>& texture, bool* opaque) {
    if (opaque) *opaque = false;
    if (!texture) return nullptr;
    Entry& e = EntryFor(texture);
    if (e.target) return e.gpu.get(); // a camera draws into it
    // A render target no camera has drawn into yet shows as transparent.
    if (!texture->readable && texture->texels.empty()) return Target(texture);
    // A failed upload leaves the stored version alone, so each later call tries again.
    if (!e.gpu || e.version != texture->version)
        if (!Upload(e, *texture)) return nullptr;
    if (opaque) *opaque = e.opaque;
    return e.gpu.get();
}

DrawnTexture TextureCache::Describe(const std::shared_ptr<Texture>& texture) {
    DrawnTexture d;
    d.gpu = Get(texture, &d.opaque);
    if (!d.gpu) return d;
    // Get has already made or checked this entry, so the lookup adds nothing.
    const Entry& e = entries_[texture.get()];
    d.target = e.target;
    if (!e.target) {
        d.version = e.version;
        d.source = texture.get();
    }
    return d;
}

// Just the last upload is remembered. After uploads from 4 to 5 and from 5 to 6, asking for 5 to 6
// gives the rectangle, while 4 to 6 gives nothing, since the first step's rectangle is lost.
std::optional<PixelRect> TextureCache::ChangedTexels(std::uint64_t tag, std::uint64_t from,
                                                     std::uint64_t to) const {
    for (const auto& [key, e] : entries_)
        if (TextureTag(e.gpu.get()) == tag)
            return !e.target && e.uploadedFrom == from && e.version == to ? std::optional(e.uploaded)
                                                                          : std::nullopt;
    return std::nullopt;
}

SDL_Texture* TextureCache::Target(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0) return nullptr;
    Entry& e = EntryFor(texture);
    // An entry holding an uploaded picture is replaced too, and a change of size discards what was
    // drawn.
    if (!e.target || e.width != texture->width || e.height != texture->height) {
        e.gpu.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                      texture->width, texture->height));
        TagTexture(e.gpu.get());
        if (!e.gpu) {
            WarnOnce(*texture, SDL_GetError());
            // Without this reset an entry that was a target before would keep its flag with no SDL
            // texture, and Get would go on returning null without trying again.
            e = Entry{};
            e.owner = texture;
            return nullptr;
        }
        // A new target's contents are undefined until cleared.
        ClearTarget(e.gpu.get());
        e.target = true;
        e.width = texture->width;
        e.height = texture->height;
        SDL_SetTextureBlendMode(e.gpu.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.gpu.get(),
                                texture->filterPoint ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    return e.gpu.get();
}

void TextureCache::ClearTarget(SDL_Texture* target) {
    // Called mid-draw (a sprite showing a target no camera has drawn into yet), and
    // switching targets resets the view area and clip: the camera's are put back.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_Rect viewport, clip;
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_RenderGetClipRect(renderer_, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_BlendMode blend;
    SDL_GetRenderDrawBlendMode(renderer_, &blend);
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);

    SDL_SetRenderTarget(renderer_, target);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);

    // The target goes back first, because the view area and clip set next apply to the current
    // target.
    SDL_SetRenderTarget(renderer_, previous);
    SDL_RenderSetViewport(renderer_, &viewport);
    // Passing a rectangle turns clipping on, even an empty one, so null is needed when it was off
    // before.
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
}

// The shape is plain white, so a colour multiplied onto it comes out unchanged and one texture
// serves all tints of a size. The cache keeps ownership.
SDL_Texture* TextureCache::RoundedRect(int width, int height, int radius) {
    if (width <= 0 || height <= 0) return nullptr;
    auto key = std::make_tuple(width, height, radius);
    if (auto it = shapes_.find(key); it != shapes_.end()) return it->second.get();
    if (shapes_.size() >= kMaxShapes) shapes_.clear(); // animated sizes: start afresh rather than grow
    Texture shape("rounded", width, height);
    paint::RoundedRect(shape, {0, 0}, {float(width), float(height)}, float(radius),
                       paint::Gradient::Flat({1, 1, 1, 1}));
    TexturePtr gpu(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height));
    // Nothing is stored on failure, so the next call tries again.
    if (!gpu) return nullptr;
    TagTexture(gpu.get());
    SDL_UpdateTexture(gpu.get(), nullptr, shape.texels.data(), width * 4); // symmetric: no flip needed
    SDL_SetTextureBlendMode(gpu.get(), SDL_BLENDMODE_BLEND);
    return shapes_.emplace(key, std::move(gpu)).first->second.get();
}

// Erasing an entry also releases its SDL texture; the weak owner means the cache never keeps an
// engine texture alive.
void TextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.owner.expired() ? entries_.erase(it) : std::next(it);
}

} // namespace engine::sdl
