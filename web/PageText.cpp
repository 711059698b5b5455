// The page's labels, drawn by the browser's own text drawing (a 2D canvas) in the game's DejaVu
// fonts, which web/PageFonts.js hands to the browser before the game starts. It takes the place
// of engine/backend/render/TextCache.cpp in the page's build (web/WebPage.cmake), with the same
// class (the cache itself, engine/backend/render/TextLabels.cpp, is shared), so the page links neither
// FreeType nor SDL_ttf. A label is laid out as SDL_ttf lays it out on the desktop: as wide as its letters'
// advances and ink, as tall as the font's ascent and descent (and any ink beyond them), lines of a wrapped
// label a line skip apart and centred, and an outline as a dark rim of the outline's width around the
// letters; so a label stands where the desktop's stands and the same size.
#include "engine/backend/render/TextCache.h"

#include "engine/backend/render/TextureCache.h"
#include "engine/core/Log.h"

#include <emscripten.h>

#include <algorithm>
#include <fmt/format.h>

// clang-format off
// Lays out and draws `text` (UTF-8) into the page's text canvas: fills size[0], size[1] with
// the label's width and height and returns 1, or returns 0 when it has nothing to draw.
EM_JS(int, ballast_text_draw, (const char* text, int px, int bold, int outline, int fg, int rim, int* size), {
    var fonts = Module["ballastFonts"];
    if (!fonts || fonts.error) return 0;
    var m = fonts.metrics[bold ? "bold" : "normal"];
    var scale = px / m.unitsPerEm;
    var ascent = Math.ceil(m.ascender * scale);
    var height = Math.ceil((m.ascender - m.descender) * scale);
    var lineskip = Math.ceil((m.ascender - m.descender + m.lineGap) * scale);
    if (!fonts.ctx) {
        fonts.canvas = document.createElement("canvas");
        fonts.ctx = fonts.canvas.getContext("2d", { willReadFrequently: true });
    }
    var ctx = fonts.ctx;
    var font = (bold ? "bold " : "") + px + "px " + JSON.stringify(fonts.family);
    ctx.font = font;
    // A letter's or a pair's measures, kept for the font: labels share their letters, and
    // measuring is the slow part of a label. Sizes that keep changing start the store afresh.
    if (!fonts.measured || fonts.measuredCount > 20000) {
        fonts.measured = new Map();
        fonts.measuredCount = 0;
    }
    var known = fonts.measured.get(font);
    if (!known) fonts.measured.set(font, known = new Map());
    var measure = function(s) {
        var t = known.get(s);
        if (!t) {
            ++fonts.measuredCount;
            t = ctx.measureText(s);
            t = { width: t.width, actualBoundingBoxLeft: t.actualBoundingBoxLeft, actualBoundingBoxRight: t.actualBoundingBoxRight,
                  actualBoundingBoxAscent: t.actualBoundingBoxAscent, actualBoundingBoxDescent: t.actualBoundingBoxDescent };
            known.set(s, t);
        }
        return t;
    };
    // Each letter at a whole pixel, the next one its rounded advance and the pair's kerning
    // further on, as SDL_ttf places them; the label spans the letters' ink and advances.
    var lines = UTF8ToString(text).split("\n").map(function(line) {
        var glyphs = [];
        var x = 0, advance = 0, previous = null, previousWidth = 0;
        var minx = 0, maxx = 0, miny = 0, maxy = height;
        Array.from(line).forEach(function(ch) {
            var t = measure(ch);
            var kerning = previous === null ? 0 : measure(previous + ch).width - previousWidth - t.width;
            x = Math.round(x + advance + kerning);
            advance = Math.round(t.width);
            previous = ch;
            previousWidth = t.width;
            glyphs.push({ ch: ch, x: x });
            minx = Math.min(minx, x + Math.floor(-t.actualBoundingBoxLeft));
            maxx = Math.max(maxx, x + Math.ceil(t.actualBoundingBoxRight));
            miny = Math.min(miny, Math.floor(ascent - t.actualBoundingBoxAscent));
            maxy = Math.max(maxy, Math.ceil(ascent + t.actualBoundingBoxDescent));
        });
        maxx = Math.max(maxx, x + advance);
        return { glyphs: glyphs, minx: minx, miny: miny, w: maxx - minx, h: maxy - miny };
    });
    var w = 0, h = 0;
    lines.forEach(function(l) { w = Math.max(w, l.w); h = Math.max(h, l.h); });
    if (lines.length > 1) h = Math.max(h, lineskip) + lineskip * (lines.length - 1);
    if (w === 0 || h === 0) return 0;
    var o = outline;
    var canvas = fonts.canvas;
    canvas.width = w + 2 * o; // also clears the canvas and its settings
    canvas.height = h + 2 * o;
    ctx.font = font;
    ctx.textAlign = "left";
    ctx.textBaseline = "alphabetic";
    var colour = function(c) { return "rgb(" + (c & 255) + "," + ((c >> 8) & 255) + "," + ((c >> 16) & 255) + ")"; };
    var at = function(l, i) {
        var left = lines.length > 1 ? (w >> 1) - (l.w >> 1) : 0;
        return [o + left - l.minx, o - l.miny + ascent + i * lineskip];
    };
    if (o > 0) {
        ctx.lineJoin = "round";
        ctx.lineWidth = 2 * o;
        ctx.strokeStyle = colour(rim);
        lines.forEach(function(l, i) {
            var p = at(l, i);
            l.glyphs.forEach(function(g) { ctx.strokeText(g.ch, p[0] + g.x, p[1]); });
        });
    }
    ctx.fillStyle = colour(fg);
    lines.forEach(function(l, i) {
        var p = at(l, i);
        l.glyphs.forEach(function(g) { ctx.fillText(g.ch, p[0] + g.x, p[1]); });
    });
    fonts.image = ctx.getImageData(0, 0, canvas.width, canvas.height);
    HEAP32[size >> 2] = canvas.width;
    HEAP32[(size >> 2) + 1] = canvas.height;
    return 1;
});

// Copies the label drawn last into `pixels` (RGBA, `pitch` bytes a row). Where nothing is drawn
// the colour is `clear`'s, as SDL_ttf leaves it, so that a label drawn between pixels blends
// with no dark fringe.
EM_JS(void, ballast_text_copy, (unsigned char* pixels, int pitch, int clear), {
    var image = Module["ballastFonts"].image;
    var width = image.width;
    var from = new Uint32Array(image.data.buffer, image.data.byteOffset, width * image.height);
    var empty = clear & 0xFFFFFF; // RGBA bytes read as one little-endian word
    for (var y = 0; y < image.height; y++) {
        var to = new Uint32Array(HEAPU8.buffer, pixels + y * pitch, width);
        to.set(from.subarray(y * width, (y + 1) * width));
        for (var x = 0; x < width; x++)
            if (to[x] < 0x1000000) to[x] = empty;
    }
    Module["ballastFonts"].image = null;
});

// Why the fonts are not there, into `why`; 0 when they are.
EM_JS(int, ballast_fonts_missing, (char* why, int whySize), {
    var fonts = Module["ballastFonts"];
    var error = !fonts ? "the page did not load its fonts" : fonts.error;
    if (!error) return 0;
    stringToUTF8(error, why, whySize);
    return 1;
});
// clang-format on

namespace engine::sdl {
namespace {
constexpr std::uint32_t kRim = 20 | (24 << 8) | (40 << 16);

int OutlineWidth(int pixelSize) {
    return std::max(1, pixelSize / 14);
}

std::uint32_t Rgb(const Color& c) {
    return ChannelByte(c.r) | (ChannelByte(c.g) << 8) | (ChannelByte(c.b) << 16);
}
} // namespace

bool TextCache::FontsAvailable(std::string& error) {
    char why[512] = {};
    if (!ballast_fonts_missing(why, sizeof why)) return true;
    error = fmt::format("cannot open the fonts: {}", why);
    return false;
}

SDL_Surface* TextCache::Rasterise(const std::string& text, const TextStyle& style) {
    const int outline = style.outline ? OutlineWidth(style.pixelSize) : 0;
    int size[2] = {0, 0};
    if (!ballast_text_draw(text.c_str(), style.pixelSize, style.bold, outline, int(Rgb(style.color)),
                           int(kRim), size))
        return nullptr;
    Surface surface(SDL_CreateRGBSurfaceWithFormat(0, size[0], size[1], 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return nullptr;
    ballast_text_copy(static_cast<unsigned char*>(surface->pixels), surface->pitch,
                      int(outline > 0 ? kRim : Rgb(style.color)));
    return surface.release();
}

const char* TextCache::RasteriseError() {
    return "it has no width";
}

} // namespace engine::sdl
