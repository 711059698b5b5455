/*
 * Turns the world into a flat list of draw steps and draws them through an SDL renderer, whole or
 * only where the frame changed. Render lists a backdrop clear, the cameras by depth and then the
 * canvases; the List methods append to steps_ under the current view_. DamageToDraw compares that
 * list with the previous frame's, and Draw carries it out, with Apply setting target, view area
 * and clip. On the software renderer a scaled picture cut by the damage is stretched by hand where
 * that gives the same pixels. RenderCamera draws one camera at once and makes the next Render draw
 * everything.
 */
#include "engine/backend/render/SceneRenderer.h"

#include "engine/backend/render/StretchPart.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UI.h"
#include "engine/render/UIRawImage.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace engine::sdl {
namespace {

// Red ends up in the top byte and alpha in the lowest, the layout ColourByte takes apart: (255,
// 128, 0, 255) packs to 0xFF8000FF, and a shift of 16 gives back 128.
std::uint32_t PackColour(Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | a;
}
Uint8 ColourByte(std::uint32_t c, int shift) {
    return Uint8((c >> shift) & 0xFFu);
}

PixelRect ToPixels(const SDL_Rect& r) {
    return {r.x, r.y, r.w, r.h};
}
SDL_Rect ToSdl(const PixelRect& r) {
    return {r.x, r.y, r.w, r.h};
}

bool Turned(const DrawStep& s) {
    return s.flip != 0 || std::fmod(s.angle, 360.0) != 0;
}

// Where the software renderer puts a copy: its destination cut to whole pixels
// (towards zero), in target pixels.
PixelRect WholePixels(const DrawStep& s) {
    return {s.view.x + int(s.x), s.view.y + int(s.y), int(s.w), int(s.h)};
}

// Where the step may draw: its view area cut by its clip, in target pixels.
PixelRect ClipArea(const DrawStep& s) {
    if (s.clip.empty()) return s.view;
    return Intersect(s.view, {s.view.x + s.clip.x, s.view.y + s.clip.y, s.clip.w, s.clip.h});
}

// The sprite's texel rectangle in SDL's top-down rows.
SDL_Rect SourceRect(const Sprite& s) {
    const int texH = s.texture ? s.texture->height : 0;
    const int x = int(std::lround(s.pixelOrigin.x)), w = int(std::lround(s.pixelSize.x));
    const int h = int(std::lround(s.pixelSize.y));
    // Sprite rows count from the bottom, SDL's from the top. In a texture 64 high, a sprite of
    // height 16 with its origin at 16 starts at row 64 - 16 - 16 = 32.
    return SDL_Rect{x, texH - int(std::lround(s.pixelOrigin.y)) - h, w, h};
}

glm::vec2 Rotate(glm::vec2 v, float degrees) {
    const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A UI element's screen rectangle (lower-left corner, size), mirrored sizes
// folded into flip flags.
struct UiBox {
    float x = 0, y = 0, w = 0, h = 0;
    glm::vec2 pivot{0.5f, 0.5f};
    int flip = SDL_FLIP_NONE;
};

UiBox BoxOf(const GameObject& obj) {
    UiBox b;
    if (auto* rect = obj.GetComponent<UIRect>()) {
        rect->ScreenRect(b.x, b.y, b.w, b.h);
        b.pivot = rect->pivot;
    } else {
        const glm::vec3 p = obj.transform().position();
        b.x = p.x;
        b.y = p.y;
    }
    // A negative size becomes a positive one over the same area, with the pivot mirrored to stay
    // at the same point: x 100, w -30, pivot 0.2 gives x 70, w 30, pivot 0.8, and both put the
    // pivot at 94.
    if (b.w < 0) {
        b.x += b.w;
        b.w = -b.w;
        b.flip |= SDL_FLIP_HORIZONTAL;
        b.pivot.x = 1 - b.pivot.x;
    }
    if (b.h < 0) {
        b.y += b.h;
        b.h = -b.h;
        b.flip |= SDL_FLIP_VERTICAL;
        b.pivot.y = 1 - b.pivot.y;
    }
    return b;
}

bool SeenByCamera(const Camera& cam, int layer) {
    return layer >= 0 && layer < 32 && ((cam.cullingMask >> layer) & 1u);
}

} // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, TextureCache& textures, TextCache& texts)
    : renderer_(renderer), textures_(textures), texts_(texts) {
    SDL_RendererInfo info{};
    software_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && info.name && std::string_view(info.name) == "software";
    // Checked on this machine's SDL: a build that stretches otherwise draws cut
    // pictures whole instead.
    stretchMatches_ = software_ && StretchMatchesSdl(37, 23, 61, 45, 1) &&
                      StretchMatchesSdl(50, 40, 21, 17, 2) && NearestMatchesSdl(37, 23, 61, 45, 3) &&
                      NearestMatchesSdl(50, 40, 21, 17, 4);
}

void SceneRenderer::Render(World& world, SDL_Texture* screen, glm::ivec2 screenSize) {
    steps_.clear();
    const std::vector<SpriteRenderer*> sprites = SortedSprites(world);
    std::vector<Camera*> cameras;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->enabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // Whatever no camera covers (the bars a fitted viewport leaves) takes the backdrop
    // of the first camera that clears the screen, so the scene's colour reaches every
    // edge of a tall phone or a wide window; black only when no camera clears.
    Color backdrop{0, 0, 0, 1};
    const auto clears = std::find_if(cameras.begin(), cameras.end(),
                                     [](const Camera* c) { return c->clearColor && !c->targetTexture; });
    if (clears != cameras.end()) backdrop = (*clears)->backgroundColor;
    Planned clear;
    clear.step.kind = DrawStep::Kind::Clear;
    clear.step.colour =
        PackColour(ChannelByte(backdrop.r), ChannelByte(backdrop.g), ChannelByte(backdrop.b), 255);
    clear.step.blend = SDL_BLENDMODE_NONE;
    clear.step.view = {0, 0, screenSize.x, screenSize.y};
    clear.target = screen;
    // It goes in ahead of the cameras, which paint over it; in a partial drawing it also wipes the
    // damaged area before anything blends onto it again.
    steps_.push_back(clear);

    for (Camera* cam : cameras)
        ListCamera(*cam, sprites, screen);

    // ListCamera leaves view_ at the last camera's viewport; the canvases draw over the whole
    // screen, unclipped.
    view_ = View{screen, {0, 0, screenSize.x, screenSize.y}, {}};
    std::vector<Canvas*> canvases;
    for (Canvas* c : world.FindObjectsOfType<Canvas>())
        if (c->enabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases) {
        bool nested = false;
        for (GameObjectRef p = c->transform().parent(); p && !nested; p = p->transform().parent())
            nested = p->GetComponent<Canvas>() != nullptr;
        if (!nested) ListCanvas(*c, screenSize.y);
    }

    // No value means draw everything; an empty rectangle means the screen texture already holds
    // this frame, so nothing is drawn.
    const std::optional<PixelRect> damage = DamageToDraw(screenSize, screen);
    if (!damage) {
        Draw(steps_, nullptr, screenSize, screen);
        lastDrawn_ = DrawnArea{};
    } else {
        if (!damage->empty()) Draw(steps_, &*damage, screenSize, screen);
        lastDrawn_ = DrawnArea{false, *damage};
    }
    // Damage is reckoned in screen pixels, so a frame with a step into another target cannot serve
    // as the base for the next comparison.
    previousValid_ =
        std::all_of(steps_.begin(), steps_.end(), [&](const Planned& p) { return p.target == screen; });
    previous_ = steps_;
    previousScreen_ = screen;
    previousSize_ = screenSize;
    // The caches are called only after Draw, because steps_ holds plain pointers to their
    // textures, which must live until then.
    texts_.EndFrame();
    textures_.Sweep();
}

// Sprites with no picture drop out here, so ListCamera can follow the sprite and texture pointers
// unchecked. The layer decides first, then sortingOrder, and ties keep the order they were found
// in.
std::vector<SpriteRenderer*> SceneRenderer::SortedSprites(World& world) {
    std::vector<SpriteRenderer*> sprites;
    for (SpriteRenderer* s : world.FindObjectsOfType<SpriteRenderer>())
        if (s->enabled() && s->sprite && s->sprite->texture) sprites.push_back(s);
    std::stable_sort(sprites.begin(), sprites.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
        const int la = SortingLayerIndex(a->sortingLayerName), lb = SortingLayerIndex(b->sortingLayerName);
        return la != lb ? la < lb : a->sortingOrder < b->sortingOrder;
    });
    return sprites;
}

void SceneRenderer::RenderCamera(World& world, const Camera& camera, SDL_Texture* screen) {
    steps_.clear();
    ListCamera(camera, SortedSprites(world), screen);
    Draw(steps_, nullptr, {0, 0}, screen);
    steps_.clear();
    previousValid_ = false; // drawn outside the frame's list
}

void SceneRenderer::ListCamera(const Camera& cam, const std::vector<SpriteRenderer*>& sprites,
                               SDL_Texture* screen) {
    SDL_Texture* target = cam.targetTexture ? textures_.Target(cam.targetTexture) : screen;
    // pixelsPerUnit below divides by orthographicSize, so zero must not get past this point.
    if (!target || cam.orthographicSize <= 0) return;
    const Rect r = cam.pixelRect();
    const float targetH = float(cam.targetHeight());
    // The camera's rectangle counts y from the bottom: 450 pixels high at y 0 in a target of 600
    // starts 150 rows from the top.
    const SDL_Rect vp{int(std::lround(r.x)), int(std::lround(targetH - (r.y + r.height))),
                      int(std::lround(r.width)), int(std::lround(r.height))};
    if (vp.w <= 0 || vp.h <= 0) return;
    view_ = View{target, ToPixels(vp), {0, 0, vp.w, vp.h}};
    if (cam.clearColor) {
        const Color bg = cam.backgroundColor;
        Planned fill;
        fill.step.kind = DrawStep::Kind::Fill;
        fill.step.w = float(vp.w);
        fill.step.h = float(vp.h);
        // On the screen the fill is opaque; a target texture keeps the background's own alpha, so
        // it can be seen through when it is drawn as a picture later.
        fill.step.colour = PackColour(ChannelByte(bg.r), ChannelByte(bg.g), ChannelByte(bg.b),
                                      cam.targetTexture ? ChannelByte(bg.a) : 255);
        fill.step.blend = SDL_BLENDMODE_NONE;
        fill.step.view = view_.rect;
        fill.step.clip = view_.clip;
        fill.target = target;
        steps_.push_back(fill);
    }

    // orthographicSize is half the visible height: 5 units in a viewport 600 high give 600 / 10 =
    // 60 pixels per unit.
    const float pixelsPerUnit = float(vp.h) / (2 * cam.orthographicSize);
    const glm::vec3 eye = cam.transform().position();
    for (SpriteRenderer* s : sprites) {
        const GameObject& obj = s->gameObject();
        if (!SeenByCamera(cam, obj.layer)) continue;
        const Sprite& sp = *s->sprite;
        const DrawnTexture tex = textures_.Describe(sp.texture);
        if (!tex.gpu) continue;
        const Transform& tr = obj.transform();
        const glm::vec3 scale = tr.lossyScale();
        const glm::vec2 base = (s->drawSize.x != 0 || s->drawSize.y != 0) ? s->drawSize : sp.worldSize();
        const glm::vec2 size{base.x * scale.x, base.y * scale.y};
        const float angle = tr.angle();
        const glm::vec3 pos = tr.position();
        // Goes from the pivot's place to the picture's middle. size keeps its sign, so a mirrored
        // sprite lands on the other side of its pivot; a pivot of (0.5, 0) on a sprite 2 units
        // high moves the centre up by 1 before turning.
        const glm::vec2 centre = glm::vec2(pos) + Rotate((glm::vec2(0.5f) - sp.pivot) * size, angle);
        const float w = std::abs(size.x) * pixelsPerUnit, h = std::abs(size.y) * pixelsPerUnit;
        if (w < 0.01f || h < 0.01f) continue;
        // World y points up and screen y down, hence the changed sign. At 60 pixels per unit in a
        // view 800 wide, a centre 2 units right of the eye and a width of 60 give x = 120 + 400 -
        // 30 = 490.
        const SDL_FRect dst{(centre.x - eye.x) * pixelsPerUnit + vp.w * 0.5f - w * 0.5f,
                            vp.h * 0.5f - (centre.y - eye.y) * pixelsPerUnit - h * 0.5f, w, h};
        int flip = SDL_FLIP_NONE;
        if (size.x < 0) flip |= SDL_FLIP_HORIZONTAL;
        if (size.y < 0) flip |= SDL_FLIP_VERTICAL;
        // The angle is negated because the world turns anticlockwise and SDL clockwise; with no
        // centre given SDL turns about the middle, which dst was built around.
        ListCopy(tex, SourceRect(sp), dst, -angle, nullptr, flip, s->color, tex.opaque && angle == 0);
    }
}

// `mayCopy`: the picture is opaque and unturned, so drawn at full alpha it covers what
// lies under it exactly as blending would and is copied: the software renderer's blended
// scaling cost more than the rest of a frame.
void SceneRenderer::ListCopy(const DrawnTexture& tex, SDL_Rect src, SDL_FRect dst, double angle,
                             const SDL_FPoint* centre, int flip, Color tint, bool mayCopy) {
    Planned p;
    DrawStep& s = p.step;
    s.kind = DrawStep::Kind::Copy;
    // A picture that is itself a render target goes in as unknown, so FrameDamage counts its area
    // as changed every frame, whatever was drawn into it.
    s.texture = tex.target ? 0 : TextureTag(tex.gpu);
    s.version = tex.version;
    s.source = ToPixels(src);
    s.x = dst.x, s.y = dst.y, s.w = dst.w, s.h = dst.h;
    s.angle = angle;
    if (centre) s.hasCentre = true, s.cx = centre->x, s.cy = centre->y;
    s.flip = flip;
    const Uint8 alpha = ChannelByte(tint.a);
    s.colour = PackColour(ChannelByte(tint.r), ChannelByte(tint.g), ChannelByte(tint.b), alpha);
    s.blend = mayCopy && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // The scale mode belongs to the texture, not the draw. Recording it makes a changed mode show
    // up as damage and lets StretchedByHand choose the matching method.
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(tex.gpu, &scale);
    s.scale = int(scale);
    s.view = view_.rect;
    s.clip = view_.clip;
    p.target = view_.target;
    p.texture = tex.gpu;
    p.source = tex.source;
    steps_.push_back(p);
}

void SceneRenderer::ListCanvas(Canvas& canvas, int screenHeight) {
    // A stack walks the tree depth first, parents before children, so children draw on top. An
    // inactive object takes its whole subtree with it.
    std::vector<GameObjectRef> stack{canvas.gameObjectRef()};
    while (!stack.empty()) {
        GameObject* obj = stack.back().get();
        stack.pop_back();
        if (!obj || !obj->activeSelf()) continue;
        if (obj != &canvas.gameObject() && obj->GetComponent<Canvas>()) continue; // drawn on its own
        ListImage(*obj, screenHeight);
        ListRawImage(*obj, screenHeight);
        ListText(*obj, screenHeight);
        const auto& children = obj->transform().children();
        // Pushed last to first, so that the first child comes off the stack first: children A, B,
        // C draw in that order, each with its subtree, and C ends on top.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
}

namespace {
SDL_Rect WholeTexture(SDL_Texture* tex) {
    int w = 0, h = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    return {0, 0, w, h};
}
} // namespace

void SceneRenderer::ListImage(GameObject& obj, int screenHeight) {
    auto* img = obj.GetComponent<UIImage>();
    if (!img || !img->enabled() || img->color.a <= 0) return;
    if (!obj.GetComponent<UIRect>()) return; // an image needs a size
    const UiBox b = BoxOf(obj);
    if (b.w < 0.01f || b.h < 0.01f) return;
    const SDL_FRect dst{b.x, float(screenHeight) - (b.y + b.h), b.w, b.h};
    // SDL wants the pivot in pixels from the destination's top-left corner, so pivot.y 0.25 in a
    // height of 100 becomes 75.
    const SDL_FPoint pivot{b.pivot.x * b.w, (1 - b.pivot.y) * b.h};
    const float angle = obj.transform().angle();
    if (img->sprite && img->sprite->texture) {
        const DrawnTexture tex = textures_.Describe(img->sprite->texture);
        if (!tex.gpu) return;
        ListCopy(tex, SourceRect(*img->sprite), dst, -angle, &pivot, b.flip, img->color,
                 tex.opaque && angle == 0);
        return;
    }
    const float radius = img->cornerRadius * std::abs(obj.transform().lossyScale().x);
    // A fill step cannot be turned, so a turned box takes the shape texture below even with square
    // corners.
    if (radius < 0.5f && angle == 0) {
        const Color c = img->color;
        Planned fill;
        fill.step.kind = DrawStep::Kind::Fill;
        fill.step.x = dst.x, fill.step.y = dst.y, fill.step.w = dst.w, fill.step.h = dst.h;
        fill.step.colour = PackColour(ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a));
        fill.step.blend = SDL_BLENDMODE_BLEND;
        fill.step.view = view_.rect;
        fill.target = view_.target;
        steps_.push_back(fill);
        return;
    }
    DrawnTexture shape;
    // Sizes are rounded up and the copy scales the shape to dst: a box 40.3 wide uses 41 texels.
    // The rounded corners need blending, so the plain copy is ruled out below.
    shape.gpu = textures_.RoundedRect(int(std::ceil(b.w)), int(std::ceil(b.h)), int(std::lround(radius)));
    if (!shape.gpu) return;
    ListCopy(shape, WholeTexture(shape.gpu), dst, -angle, &pivot, SDL_FLIP_NONE, img->color, false);
}

void SceneRenderer::ListRawImage(GameObject& obj, int screenHeight) {
    auto* raw = obj.GetComponent<UIRawImage>();
    if (!raw || !raw->enabled() || !raw->texture || raw->color.a <= 0) return;
    if (!obj.GetComponent<UIRect>()) return; // an image needs a size
    const UiBox b = BoxOf(obj);
    if (b.w < 0.01f || b.h < 0.01f) return;
    const DrawnTexture tex = textures_.Describe(raw->texture);
    if (!tex.gpu) return;
    const SDL_FRect dst{b.x, float(screenHeight) - (b.y + b.h), b.w, b.h};
    const SDL_FPoint pivot{b.pivot.x * b.w, (1 - b.pivot.y) * b.h};
    const float angle = obj.transform().angle();
    ListCopy(tex, WholeTexture(tex.gpu), dst, -angle, &pivot, b.flip, raw->color, tex.opaque && angle == 0);
}

void SceneRenderer::ListText(GameObject& obj, int screenHeight) {
    auto* text = obj.GetComponent<UIText>();
    if (!text || !text->enabled() || text->text.empty() || text->color.a <= 0) return;
    // The scale goes into the font size, so the text is rendered at its final size instead of
    // being stretched: size 24 at scale 1.5 gives 36.
    const float pixelSize = text->fontSize * std::abs(obj.transform().lossyScale().y);
    const int px = int(std::lround(pixelSize));
    if (px < 1) return;
    const TextCache::Label* label =
        texts_.Get(text->text, TextStyle{px, text->bold, text->outline, text->color});
    if (!label) return;
    const UiBox b = BoxOf(obj);
    // A label wider than its box hangs over evenly on both sides. With the box at 100, 200 wide,
    // and a label of 80, centred text starts at 160 and right-aligned text at 220.
    float left = b.x + (b.w - label->width) * 0.5f;
    if (text->align == TextAlign::Left) left = b.x;
    if (text->align == TextAlign::Right) left = b.x + b.w - label->width;
    const float top = float(screenHeight) - (b.y + b.h * 0.5f) - label->height * 0.5f;
    const SDL_FRect dst{left, top, float(label->width), float(label->height)};
    // A label carries its colour; only its alpha is set for the draw.
    DrawnTexture tex;
    tex.gpu = label->texture.get();
    // Draw writes the step's colour into the texture, so the label's present colour modulation is
    // read and passed through as the tint; plain white would overwrite it.
    Uint8 r = 255, g = 255, bl = 255;
    SDL_GetTextureColorMod(tex.gpu, &r, &g, &bl);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(tex.gpu, &blend);
    const Color tint{r / 255.0f, g / 255.0f, bl / 255.0f, text->color.a};
    ListCopy(tex, WholeTexture(tex.gpu), dst, -obj.transform().angle(), nullptr, SDL_FLIP_NONE, tint,
             blend == SDL_BLENDMODE_NONE);
}

std::optional<PixelRect> SceneRenderer::DamageToDraw(glm::ivec2 screenSize, SDL_Texture* screen) {
    // Without a usable previous frame of the same size in the same texture there is nothing to
    // draw the changes over.
    if (!previousValid_ || screen != previousScreen_ || screenSize != previousSize_) return std::nullopt;
    std::vector<DrawStep> before, now;
    before.reserve(previous_.size());
    now.reserve(steps_.size());
    for (const Planned& p : previous_)
        before.push_back(p.step);
    for (const Planned& p : steps_) {
        if (p.target != screen) return std::nullopt;
        now.push_back(p.step);
    }
    const PixelRect target{0, 0, screenSize.x, screenSize.y};
    std::optional<PixelRect> damage = FrameDamage(
        before, now,
        [this](std::uint64_t tag, std::uint64_t from, std::uint64_t to) {
            return textures_.ChangedTexels(tag, from, to);
        },
        target);
    if (!damage || damage->empty()) return damage;
    // A step cut by the damage's edge must draw there what it drew whole; one that
    // cannot (a turned or point-sampled picture on the software renderer) is drawn whole.
    for (bool grown = true; grown;) {
        // Growing can cut a step that was clear of the damage before, so each pass checks them all
        // again. It ends because a step once taken in stays contained and cannot grow the damage a
        // second time.
        grown = false;
        for (const Planned& p : steps_)
            if (!DrawsExactlyWhenCut(p, *damage, screenSize)) {
                damage = Intersect(Union(*damage, StepBounds(p.step, target)), target);
                grown = true;
            }
    }
    // Half the screen or more: drawing it by parts gains little.
    if (2 * std::int64_t(damage->w) * damage->h >= std::int64_t(target.w) * target.h) return std::nullopt;
    // On a screen of 800 x 600, damage of 400 x 500 doubles to 400000, below 480000, and is drawn
    // as a part; 500 x 480 also counts as half and goes whole.
    return damage;
}

bool SceneRenderer::DrawsExactlyWhenCut(const Planned& p, PixelRect damage, glm::ivec2 screenSize) const {
    if (!software_ || p.step.kind != DrawStep::Kind::Copy) return true; // a GPU samples alike under any clip
    const PixelRect bounds = StepBounds(p.step, {0, 0, screenSize.x, screenSize.y});
    if (Contains(damage, bounds) || Intersect(damage, bounds).empty()) return true; // not cut
    if (Turned(p.step)) return false;
    const PixelRect whole = WholePixels(p.step);
    if (whole.w == p.step.source.w && whole.h == p.step.source.h) return true; // copied texel for pixel
    return StretchedByHand(p, screenSize) != PartMethod::None;
}

// How a part of the step's picture gives the software renderer's pixels: it stretched
// the picture whole (not cut by its clip) and copied that, or it blended by nearest
// texel as it scaled.
SceneRenderer::PartMethod SceneRenderer::StretchedByHand(const Planned& p, glm::ivec2 screenSize) const {
    const DrawStep& s = p.step;
    // DrawStretchedPart relies on the checks from here on: texels in memory, a source rectangle
    // inside them and sizes above zero. Failing one leaves the step to SDL, and DamageToDraw then
    // widens the damage around it if it is cut and not copied texel for pixel.
    if (!stretchMatches_ || !p.source || s.kind != DrawStep::Kind::Copy || Turned(s)) return PartMethod::None;
    if (textures_.Format() != SDL_PIXELFORMAT_ARGB8888) return PartMethod::None;
    const Texture& t = *p.source;
    const PixelRect src = s.source;
    if (src.w < 2 || src.h < 2 || src.w > 16383 || src.h > 16383 || !Contains({0, 0, t.width, t.height}, src))
        return PartMethod::None;
    if (t.texels.size() != std::size_t(t.width) * std::size_t(t.height)) return PartMethod::None;
    const PixelRect whole = WholePixels(s);
    if (whole.w <= 0 || whole.h <= 0 || whole.w > 16383 || whole.h > 16383) return PartMethod::None;
    if (whole.w == src.w && whole.h == src.h) return PartMethod::None;
    // Across the target's edge the picture is stretched whole first, then copied; inside
    // it is stretched as it is drawn, and a stretch cut by the clip samples otherwise.
    const bool acrossEdge = !Contains({0, 0, screenSize.x, screenSize.y}, whole);
    const bool unclipped = Contains(ClipArea(s), whole);
    if (s.scale == int(SDL_ScaleModeLinear))
        return acrossEdge || unclipped ? PartMethod::Linear : PartMethod::None;
    if (acrossEdge) return PartMethod::Nearest;
    return unclipped ? PartMethod::NearestDoubled : PartMethod::None;
}

void SceneRenderer::Draw(const std::vector<Planned>& steps, const PixelRect* damage, glm::ivec2 screenSize,
                         SDL_Texture* screen) {
    for (const Planned& p : steps) {
        // Stretching by hand is kept for partial frames. A whole frame goes through SDL alone and
        // sets the pixels that later parts must match.
        const PartMethod method = damage ? StretchedByHand(p, screenSize) : PartMethod::None;
        if (method != PartMethod::None) {
            // Only the pixels that the step's clip, the damage and the picture share are
            // stretched. Apply runs first because the part is placed relative to the viewport it
            // sets.
            const PixelRect cut = Intersect(Intersect(ClipArea(p.step), *damage), WholePixels(p.step));
            if (!cut.empty()) {
                Apply(p, damage);
                DrawStretchedPart(p, cut, method);
            }
            continue;
        }
        if (damage && Intersect(*damage, StepBounds(p.step, {0, 0, screenSize.x, screenSize.y})).empty())
            continue;
        Apply(p, damage);
        const DrawStep& s = p.step;
        const Uint8 r = ColourByte(s.colour, 24), g = ColourByte(s.colour, 16), b = ColourByte(s.colour, 8),
                    a = ColourByte(s.colour, 0);
        switch (s.kind) {
        case DrawStep::Kind::Clear:
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, r, g, b, a);
            // A clear ignores the clip; a part is filled instead.
            if (damage)
                SDL_RenderFillRect(renderer_, nullptr);
            else
                SDL_RenderClear(renderer_);
            break;
        case DrawStep::Kind::Fill: {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BlendMode(s.blend));
            SDL_SetRenderDrawColor(renderer_, r, g, b, a);
            const SDL_FRect rect{s.x, s.y, s.w, s.h};
            SDL_RenderFillRectF(renderer_, &rect);
            break;
        }
        case DrawStep::Kind::Copy: {
            // Textures can be shared between steps and keep these settings, so each copy sets all
            // three again.
            SDL_SetTextureColorMod(p.texture, r, g, b);
            SDL_SetTextureAlphaMod(p.texture, a);
            SDL_SetTextureBlendMode(p.texture, SDL_BlendMode(s.blend));
            const SDL_Rect src = ToSdl(s.source);
            const SDL_FRect dst{s.x, s.y, s.w, s.h};
            const SDL_FPoint centre{s.cx, s.cy};
            SDL_RenderCopyExF(renderer_, p.texture, &src, &dst, s.angle, s.hasCentre ? &centre : nullptr,
                              SDL_RendererFlip(s.flip));
            break;
        }
        }
    }
    // The screen is left as the target, whole, for what draws next.
    SDL_SetRenderTarget(renderer_, screen);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// Sets the step's target, view area and clip (cut to `damage` when given).
void SceneRenderer::Apply(const Planned& p, const PixelRect* damage) {
    const DrawStep& s = p.step;
    // The target goes first because switching it replaces SDL's viewport and clip.
    if (SDL_GetRenderTarget(renderer_) != p.target) SDL_SetRenderTarget(renderer_, p.target);
    if (s.kind == DrawStep::Kind::Clear) {
        SDL_RenderSetViewport(renderer_, nullptr);
        if (!damage) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            return;
        }
        const SDL_Rect clip = ToSdl(*damage);
        SDL_RenderSetClipRect(renderer_, &clip);
        return;
    }
    const SDL_Rect view = ToSdl(s.view);
    SDL_RenderSetViewport(renderer_, &view);
    PixelRect clip = s.clip;
    if (damage) {
        // SDL counts the clip from the viewport's corner: a cut at x 130 in a view at 100 gives
        // 30.
        const PixelRect cut = Intersect(ClipArea(s), *damage);
        clip = {cut.x - s.view.x, cut.y - s.view.y, cut.w, cut.h};
    }
    // An empty clip means unclipped only without damage. With damage it means nothing is left to
    // draw, and dropping the clip would paint the whole view.
    if (clip.empty() && !damage) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
        const SDL_Rect r = ToSdl(clip);
        SDL_RenderSetClipRect(renderer_, &r);
    }
}

SDL_Texture* SceneRenderer::ScratchOf(Scratch& s, int width, int height, SDL_ScaleMode scale) {
    // The texture only grows, each side on its own: 100 x 40 asked for 60 x 80 becomes 100 x 80.
    // It may thus be larger than asked, and callers must name the area they use. Growing frees the
    // old texture, so a returned pointer lasts only until then.
    if (!s.texture || s.size.x < width || s.size.y < height) {
        const glm::ivec2 size{std::max(width, s.size.x), std::max(height, s.size.y)};
        s.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          size.x, size.y));
        s.size = s.texture ? size : glm::ivec2{0, 0};
        if (s.texture) SDL_SetTextureScaleMode(s.texture.get(), scale);
    }
    return s.texture.get();
}

// Stretches only `part` (target pixels) of the step's picture and draws it with the
// step's tint and blending, so that it gives the pixels the whole picture gave there.
void SceneRenderer::DrawStretchedPart(const Planned& p, PixelRect part, PartMethod method) {
    const DrawStep& s = p.step;
    // Its rows are stored bottom-up, so the source below starts at the top row and steps back
    // through a negative stride: with height 64 and source.y 0 that is row 63, then 62.
    const Texture& t = *p.source;
    const PixelRect whole = WholePixels(s);
    const PixelRect inStretch{part.x - whole.x, part.y - whole.y, part.w, part.h};
    // The picture's rows run bottom-up; the stretch reads them top-down.
    const StretchSource source{
        &t.texels[std::size_t(t.height - 1 - s.source.y) * t.width + std::size_t(s.source.x)],
        -std::ptrdiff_t(t.width), s.source.w, s.source.h};
    // Doubled, each pixel gets 2 x 2 samples that SDL then scales back down by nearest texel, so
    // it blends while scaling as it did for the whole picture. A part of 10 x 6 needs a 20 x 12
    // buffer.
    const int repeat = method == PartMethod::NearestDoubled ? 2 : 1;
    const int w = part.w * repeat, h = part.h * repeat;
    stretched_.resize(std::size_t(w) * std::size_t(h));
    if (method == PartMethod::Linear)
        StretchLinearPart(source, whole.w, whole.h, inStretch, stretched_.data(), w);
    else
        StretchNearestPart(source, whole.w, whole.h, inStretch, repeat, stretched_.data(), w);
    // For example 0xFF332211 becomes 0xFF112233: alpha and green stay, red and blue change places.
    for (std::uint32_t& v : stretched_) // 0xAABBGGRR to the renderer's 0xAARRGGBB
        v = (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
    SDL_Texture* scratch = repeat == 2 ? ScratchOf(doubled_, w, h, SDL_ScaleModeNearest)
                                       : ScratchOf(scratch_, w, h, SDL_ScaleModeNearest);
    if (!scratch) return;
    const SDL_Rect area{0, 0, w, h};
    SDL_UpdateTexture(scratch, &area, stretched_.data(), w * 4);
    SDL_SetTextureColorMod(scratch, ColourByte(s.colour, 24), ColourByte(s.colour, 16),
                           ColourByte(s.colour, 8));
    SDL_SetTextureAlphaMod(scratch, ColourByte(s.colour, 0));
    SDL_SetTextureBlendMode(scratch, SDL_BlendMode(s.blend));
    // Apply has set the viewport to the step's view area, so the place is given relative to it.
    const SDL_FRect dst{float(part.x - s.view.x), float(part.y - s.view.y), float(part.w), float(part.h)};
    SDL_RenderCopyF(renderer_, scratch, &area, &dst);
}

} // namespace engine::sdl
