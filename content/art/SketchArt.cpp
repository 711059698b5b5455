/*
 * Paints five small pictures in code and makes one blank sheet. Draw in Art.cpp asks
 * DrawSketchPicture last, after its own table, so ArtSprite caches these pictures like the others
 * and draws them on first request. Each painter starts from a transparent canvas and lays shapes
 * from back to front, so the order of its calls decides what stays visible. SketchPaper stands
 * outside that path and hands back a new sprite on every call.
 */
#include "content/art/SketchArt.h"

#include "content/art/ArtBasics.h"
#include "engine/render/Paint.h"

#include <algorithm>
#include <functional>
#include <map>

namespace content {
namespace {

using engine::Color;
using engine::Texture;
namespace paint = engine::paint;
using art::kGold;
using art::kInk;

Texture Frame() {
    Texture t = art::Canvas("sketch_frame", 720, 720);
    // The dark plate fills the canvas; the lighter one, inset by 10, leaves it showing as a rim.
    paint::RoundedRect(t, {0, 0}, {720, 720}, 34, {Color::RGBA8(20, 24, 44), Color::RGBA8(26, 32, 58)});
    paint::RoundedRect(t, {10, 10}, {710, 710}, 28, {Color::RGBA8(58, 72, 120), Color::RGBA8(84, 100, 156)});
    paint::RoundedFrame(t, {10, 10}, {710, 710}, 28, 4, Color::RGBA8(120, 136, 190));
    return t;
}

Texture Sticker() {
    Texture t = art::Canvas("sketch_sticker", 130, 130);
    // The shadow goes first, off centre to the lower right: it reaches down to y 2, the disc only
    // to 9.
    paint::Disc(t, {66, 62}, 60, Color{0, 0, 0, 0.35f}, Color{0, 0, 0, 0});
    paint::Disc(t, {65, 65}, 56, Color::RGBA8(255, 140, 150), Color::RGBA8(236, 88, 110));
    paint::Ring(t, {65, 65}, 56, 5, Color::RGBA8(255, 236, 240));
    paint::Polygon(t, paint::StarPoints({65, 65}, 30, 13),
                   paint::Gradient::Flat(Color::RGBA8(255, 246, 250)));
    return t;
}

Texture Pin() {
    Texture t = art::Canvas("sketch_pin", 64, 64);
    paint::Disc(t, {32, 32}, 30, Color{0.3f, 0.85f, 1, 0.35f}, Color{0.3f, 0.85f, 1, 0.1f});
    paint::Ring(t, {32, 32}, 27, 5, Color::RGBA8(40, 200, 255));
    paint::Disc(t, {32, 32}, 8, Color::RGBA8(230, 250, 255), Color::RGBA8(40, 200, 255));
    return t;
}

Texture Star() {
    Texture t = art::Canvas("sketch_star", 90, 90);
    paint::Polygon(t, paint::StarPoints({45, 44}, 42, 18), {Color::RGBA8(250, 170, 40), kGold});
    paint::Polygon(t, paint::StarPoints({45, 46}, 30, 13),
                   paint::Gradient::Flat(Color::RGBA8(255, 236, 150)));
    return t;
}

Texture Knob() {
    Texture t = art::Canvas("sketch_knob", 120, 120);
    paint::Disc(t, {61, 57}, 58, Color{0, 0, 0, 0.4f}, Color{0, 0, 0, 0});
    paint::Disc(t, {60, 60}, 52, Color::RGBA8(120, 230, 255), Color::RGBA8(30, 150, 220));
    paint::Ring(t, {60, 60}, 52, 5, Color::RGBA8(230, 250, 255));
    // Each pass draws one horizontal and one vertical tick: for -1 they run from 44 to 30, for 1
    // from 76 to 90, leaving the middle clear.
    for (float dx : {-1.f, 1.f}) {
        paint::Line(t, {60 + dx * 16, 60}, {60 + dx * 30, 60}, 6, kInk);
        paint::Line(t, {60, 60 + dx * 16}, {60, 60 + dx * 30}, 6, kInk);
    }
    return t;
}

} // namespace

std::shared_ptr<engine::Sprite> SketchPaper() {
    // A texture of its own per call, so marks on one sheet never show on another.
    auto tex = std::make_shared<Texture>("sketch_paper", kSketchPaperTexels, kSketchPaperTexels);
    std::fill(tex->texels.begin(), tex->texels.end(), engine::PackRGBA(255, 255, 255, 255));
    tex->readable = true;
    return engine::MakeSprite("sketch_paper", tex, 100);
}

std::optional<Texture> DrawSketchPicture(const std::string& name) {
    static const std::map<std::string, std::function<Texture()>> pictures{
        {"sketch_frame", Frame}, {"sketch_sticker", Sticker}, {"sketch_pin", Pin},
        {"sketch_star", Star},   {"sketch_knob", Knob},
    };
    if (auto it = pictures.find(name); it != pictures.end()) return it->second();
    // An unknown name is no error: MakeArt then falls back to a plain white square.
    return std::nullopt;
}

} // namespace content
