/*
 * Draws a frame of the world with SDL's renderer. Render clears the screen, lets the enabled
 * cameras draw the sorted sprites, and then draws the canvases on top, walking each one's object
 * tree. World and UI coordinates grow upward while SDL's grow downward, so each path flips y just
 * before drawing. The paths share one SDL renderer, whose target, viewport and clip persist
 * between calls and must be set again when the drawing moves from a camera to the screen.
 */
#include "engine/backend/SceneRenderer.h"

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

// `opaque`: every texel has full alpha. Such a picture drawn unturned at full
// alpha covers what lies under it exactly as blending would, so it is copied:
// the software renderer's blended scaling cost more than the rest of a frame.
void Tint(SDL_Texture* tex, Color c, bool opaque = false, float angle = 0) {
    // Colour, alpha and blend mode stay on an SDL texture after a copy, so all three are set anew
    // here; otherwise a picture faded for one object would stay faded for the next.
    SDL_SetTextureColorMod(tex, ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b));
    const Uint8 alpha = ChannelByte(c.a);
    SDL_SetTextureAlphaMod(tex, alpha);
    const bool copy = opaque && alpha == 255 && angle == 0;
    SDL_SetTextureBlendMode(tex, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// The sprite's texel rectangle in SDL's top-down rows.
SDL_Rect SourceRect(const Sprite& s) {
    const int texH = s.texture ? s.texture->height : 0;
    const int x = int(std::lround(s.pixelOrigin.x)), w = int(std::lround(s.pixelSize.x));
    const int h = int(std::lround(s.pixelSize.y));
    // The origin counts from the texture's bottom: with a texture 100 high, an origin of 10 and a
    // height of 20, the top row is 100 - 10 - 20 = 70.
    return SDL_Rect{x, texH - int(std::lround(s.pixelOrigin.y)) - h, w, h};
}

glm::vec2 Rotate(glm::vec2 v, float degrees) {
    // Positive degrees turn counter-clockwise with y up: (1, 0) turned by 90 becomes (0, 1).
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
        // Without a rect the box is a point of no size at the object's position, which still lets
        // a text be placed around it.
        const glm::vec3 p = obj.transform().position();
        b.x = p.x;
        b.y = p.y;
    }
    // The pivot is mirrored with the box so that it keeps its place on the screen. With x 100,
    // width -40 and pivot 0.25 it lies at 90; folded to x 60, width 40 and pivot 0.75 it is still
    // at 90.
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
    // The range is tested before the shift, since shifting by a negative or too large count is
    // undefined. A layer outside 0 to 31 is seen by no camera.
    return layer >= 0 && layer < 32 && ((cam.cullingMask >> layer) & 1u);
}

} // namespace

void SceneRenderer::Render(World& world, SDL_Texture* screen, glm::ivec2 screenSize) {
    SDL_SetRenderTarget(renderer_, screen);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Whatever no camera covers stays black, like letterbox bars.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    // Sorted once for all cameras; each one picks out the layers it sees while drawing.
    const std::vector<SpriteRenderer*> sprites = SortedSprites(world);

    std::vector<Camera*> cameras;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->enabled()) cameras.push_back(c);
    // A higher depth draws later and so on top; the stable sort keeps cameras of equal depth in
    // the order they were found.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* cam : cameras)
        DrawCamera(*cam, sprites, screen);

    // The last camera may have left its own texture as the target, or a smaller viewport, so the
    // whole screen is selected again before the canvases are drawn.
    SDL_SetRenderTarget(renderer_, screen);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    std::vector<Canvas*> canvases;
    for (Canvas* c : world.FindObjectsOfType<Canvas>())
        if (c->enabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases) {
        bool nested = false;
        for (GameObjectRef p = c->transform().parent(); p && !nested; p = p->transform().parent())
            nested = p->GetComponent<Canvas>() != nullptr;
        if (!nested) DrawCanvas(*c, screenSize.y);
    }
    texts_.EndFrame();
    textures_.Sweep();
}

std::vector<SpriteRenderer*> SceneRenderer::SortedSprites(World& world) {
    // Sprites without a picture or texture are dropped here, which is why DrawCamera can
    // dereference both without a test.
    std::vector<SpriteRenderer*> sprites;
    for (SpriteRenderer* s : world.FindObjectsOfType<SpriteRenderer>())
        if (s->enabled() && s->sprite && s->sprite->texture) sprites.push_back(s);
    // The layer's index decides first and the order within the layer second: layer 1 with order 0
    // still draws over layer 0 with order 100. Ties keep the order found.
    std::stable_sort(sprites.begin(), sprites.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
        const int la = SortingLayerIndex(a->sortingLayerName), lb = SortingLayerIndex(b->sortingLayerName);
        return la != lb ? la < lb : a->sortingOrder < b->sortingOrder;
    });
    return sprites;
}

// Draws a single camera, enabled or not, without clearing the screen first. It ends with the full
// screen selected, since DrawCamera may leave another target and viewport behind.
void SceneRenderer::RenderCamera(World& world, const Camera& camera, SDL_Texture* screen) {
    DrawCamera(camera, SortedSprites(world), screen);
    SDL_SetRenderTarget(renderer_, screen);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SceneRenderer::DrawCamera(const Camera& cam, const std::vector<SpriteRenderer*>& sprites,
                               SDL_Texture* screen) {
    SDL_Texture* target = cam.targetTexture ? textures_.Target(cam.targetTexture) : screen;
    // The size is a divisor below, so zero must stop here.
    if (!target || cam.orthographicSize <= 0) return;
    SDL_SetRenderTarget(renderer_, target);
    const Rect r = cam.pixelRect();
    const float targetH = float(cam.targetHeight());
    // The rectangle's y is measured from the bottom and SDL's from the top: in a target 1000 high,
    // y 100 with height 600 gives a top of 300.
    const SDL_Rect vp{int(std::lround(r.x)), int(std::lround(targetH - (r.y + r.height))),
                      int(std::lround(r.width)), int(std::lround(r.height))};
    if (vp.w <= 0 || vp.h <= 0) return;
    SDL_RenderSetViewport(renderer_, &vp);
    // SDL takes the clip relative to the viewport, so it starts at 0, 0 and not at the viewport's
    // corner.
    const SDL_Rect clip{0, 0, vp.w, vp.h};
    SDL_RenderSetClipRect(renderer_, &clip);
    // Filled and not cleared, because SDL_RenderClear ignores the viewport and would wipe the bars
    // and what earlier cameras drew.
    if (cam.clearColor) {
        const Color bg = cam.backgroundColor;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, ChannelByte(bg.r), ChannelByte(bg.g), ChannelByte(bg.b),
                               cam.targetTexture ? ChannelByte(bg.a) : 255);
        SDL_RenderFillRect(renderer_, nullptr);
    }

    // The camera's size is half the visible height: 1334 pixels at size 6.67 give 100 pixels per
    // unit. The same scale serves both axes, so a wider viewport shows more world.
    const float pixelsPerUnit = float(vp.h) / (2 * cam.orthographicSize);
    const glm::vec3 eye = cam.transform().position();
    for (SpriteRenderer* s : sprites) {
        const GameObject& obj = s->gameObject();
        if (!SeenByCamera(cam, obj.layer)) continue;
        const Sprite& sp = *s->sprite;
        bool opaque = false;
        SDL_Texture* tex = textures_.Get(sp.texture, &opaque);
        if (!tex) continue;
        const Transform& tr = obj.transform();
        const glm::vec3 scale = tr.lossyScale();
        // One non-zero side is enough for drawSize to replace the sprite's own size on both axes.
        const glm::vec2 base = (s->drawSize.x != 0 || s->drawSize.y != 0) ? s->drawSize : sp.worldSize();
        const glm::vec2 size{base.x * scale.x, base.y * scale.y};
        const float angle = tr.angle();
        const glm::vec3 pos = tr.position();
        // The position is where the pivot sits, but SDL turns the picture about its middle, so the
        // middle is worked out here. A 2 by 4 sprite with pivot (0.5, 0) turned by 90 has its
        // offset (0, 2) become (-2, 0). The signed size also carries a mirrored sprite to the
        // other side of its pivot.
        const glm::vec2 centre = glm::vec2(pos) + Rotate((glm::vec2(0.5f) - sp.pivot) * size, angle);
        const float w = std::abs(size.x) * pixelsPerUnit, h = std::abs(size.y) * pixelsPerUnit;
        if (w < 0.01f || h < 0.01f) continue;
        const SDL_FRect dst{(centre.x - eye.x) * pixelsPerUnit + vp.w * 0.5f - w * 0.5f,
                            vp.h * 0.5f - (centre.y - eye.y) * pixelsPerUnit - h * 0.5f, w, h};
        const SDL_Rect src = SourceRect(sp);
        // The lengths above lost their sign, so a negative scale is passed on as a flip.
        int flip = SDL_FLIP_NONE;
        if (size.x < 0) flip |= SDL_FLIP_HORIZONTAL;
        if (size.y < 0) flip |= SDL_FLIP_VERTICAL;
        Tint(tex, s->color, opaque, angle);
        // SDL counts angles clockwise and the engine counter-clockwise, hence the minus.
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, -angle, nullptr, SDL_RendererFlip(flip));
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SceneRenderer::DrawCanvas(Canvas& canvas, int screenHeight) {
    // An explicit stack walks the tree, each parent before its children, so children are drawn
    // over it. An inactive object is dropped before its children are pushed, which hides its whole
    // branch.
    std::vector<GameObjectRef> stack{canvas.gameObjectRef()};
    while (!stack.empty()) {
        GameObject* obj = stack.back().get();
        stack.pop_back();
        if (!obj || !obj->activeSelf()) continue;
        if (obj != &canvas.gameObject() && obj->GetComponent<Canvas>()) continue; // drawn on its own
        DrawImage(*obj, screenHeight);
        DrawRawImage(*obj, screenHeight);
        DrawText(*obj, screenHeight);
        // Pushed in reverse so that the first child is popped first and later siblings are drawn
        // over earlier ones.
        const auto& children = obj->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
}

void SceneRenderer::DrawImage(GameObject& obj, int screenHeight) {
    auto* img = obj.GetComponent<UIImage>();
    if (!img || !img->enabled() || img->color.a <= 0) return;
    if (!obj.GetComponent<UIRect>()) return; // an image needs a size
    const UiBox b = BoxOf(obj);
    if (b.w < 0.01f || b.h < 0.01f) return;
    const SDL_FRect dst{b.x, float(screenHeight) - (b.y + b.h), b.w, b.h};
    // SDL wants the pivot in pixels from the top left: pivot (0, 0) of a 100 by 40 box becomes (0,
    // 40).
    const SDL_FPoint pivot{b.pivot.x * b.w, (1 - b.pivot.y) * b.h};
    const float angle = obj.transform().angle();
    const auto flip = SDL_RendererFlip(b.flip);
    if (img->sprite && img->sprite->texture) {
        bool opaque = false;
        SDL_Texture* tex = textures_.Get(img->sprite->texture, &opaque);
        if (!tex) return;
        const SDL_Rect src = SourceRect(*img->sprite);
        Tint(tex, img->color, opaque, angle);
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, -angle, &pivot, flip);
        return;
    }
    const float radius = img->cornerRadius * std::abs(obj.transform().lossyScale().x);
    // A plain fill cannot be turned, so it serves only sharp, unturned boxes; a turned one takes
    // the texture path below even with a radius of 0.
    if (radius < 0.5f && angle == 0) {
        const Color c = img->color;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b),
                               ChannelByte(c.a));
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    // The shape is made in whole pixels, rounded up, and then fitted to the exact box. It needs no
    // flip because it is symmetric.
    SDL_Texture* shape =
        textures_.RoundedRect(int(std::ceil(b.w)), int(std::ceil(b.h)), int(std::lround(radius)));
    if (!shape) return;
    Tint(shape, img->color);
    SDL_RenderCopyExF(renderer_, shape, nullptr, &dst, -angle, &pivot, SDL_FLIP_NONE);
}

void SceneRenderer::DrawRawImage(GameObject& obj, int screenHeight) {
    auto* raw = obj.GetComponent<UIRawImage>();
    if (!raw || !raw->enabled() || !raw->texture || raw->color.a <= 0) return;
    if (!obj.GetComponent<UIRect>()) return; // an image needs a size
    const UiBox b = BoxOf(obj);
    if (b.w < 0.01f || b.h < 0.01f) return;
    bool opaque = false;
    SDL_Texture* tex = textures_.Get(raw->texture, &opaque);
    if (!tex) return;
    // Unlike a sprite, a raw image shows its whole texture, so no source rectangle is passed.
    const SDL_FRect dst{b.x, float(screenHeight) - (b.y + b.h), b.w, b.h};
    const SDL_FPoint pivot{b.pivot.x * b.w, (1 - b.pivot.y) * b.h};
    Tint(tex, raw->color, opaque, obj.transform().angle());
    SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, -obj.transform().angle(), &pivot,
                      SDL_RendererFlip(b.flip));
}

void SceneRenderer::DrawText(GameObject& obj, int screenHeight) {
    auto* text = obj.GetComponent<UIText>();
    if (!text || !text->enabled() || text->text.empty() || text->color.a <= 0) return;
    // The label is made at its final pixel size, so that it is not stretched when drawn; a size
    // that rounds to 0 draws nothing.
    const float pixelSize = text->fontSize * std::abs(obj.transform().lossyScale().y);
    const int px = int(std::lround(pixelSize));
    if (px < 1) return;
    const TextCache::Label* label =
        texts_.Get(text->text, TextStyle{px, text->bold, text->outline, text->color});
    if (!label) return;
    const UiBox b = BoxOf(obj);
    // Centred by default: a label 300 wide in a box of 700 starts 200 in, and one 800 wide sticks
    // out by 50 on both sides.
    float left = b.x + (b.w - label->width) * 0.5f;
    if (text->align == TextAlign::Left) left = b.x;
    if (text->align == TextAlign::Right) left = b.x + b.w - label->width;
    const float top = float(screenHeight) - (b.y + b.h * 0.5f) - label->height * 0.5f;
    const SDL_FRect dst{left, top, float(label->width), float(label->height)};
    // The colour was already given to the label, so only the alpha is set on its texture, anew for
    // each draw. Unlike images, the text turns about the label's middle and not the rect's pivot.
    SDL_SetTextureAlphaMod(label->texture.get(), ChannelByte(text->color.a));
    SDL_RenderCopyExF(renderer_, label->texture.get(), nullptr, &dst, -obj.transform().angle(), nullptr,
                      SDL_FLIP_NONE);
}

} // namespace engine::sdl
