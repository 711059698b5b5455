#include "content/art/Art.h"

#include "content/art/ArtBasics.h"
#include "content/art/ArtTile.h"
#include "content/art/SketchArt.h"
#include "engine/render/Paint.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <glm/geometric.hpp>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>

namespace content {
namespace {

using engine::Color;
using engine::Texture;
using glm::vec2;
namespace paint = engine::paint;
using art::Canvas;
using art::Hex;
using art::kGold;
using art::kInk;
using art::kWhite;

constexpr float kPixelsPerUnit = 100;

} // namespace

// One colour per weight character, light to heavy: mint, sky, violet, amber, coral...
// The five weights also differ in lightness (mint pale, sky and coral mid, violet deep),
// so that they stay apart for a player who tells red from green, or blue from yellow,
// poorly; the digit on every tile says the weight in any case.
Color art::WeightColor(char weight) {
    static const Color palette[] = {Hex(0x9AA5B8), Hex(0x8CF0C8), Hex(0x3D9CE6), Hex(0x7A52DA),
                                    Hex(0xF7A948), Hex(0xD8405E), Hex(0x2EC4C4), Hex(0xF47FC1),
                                    Hex(0xE8CF3A), Hex(0x7A879E)};
    const int i = weight >= '0' && weight <= '9' ? weight - '0' : (static_cast<unsigned char>(weight) % 10);
    return palette[i];
}

// A glossy bevelled tile: dark rim, gradient body, soft top highlight.
void art::Tile(Texture& t, vec2 lo, vec2 hi, float radius, Color base) {
    paint::RoundedRect(t, lo, hi, radius, {paint::Shade(base, 0.55f), paint::Shade(base, 0.75f)});
    const vec2 in(0.05f * (hi.x - lo.x));
    paint::RoundedRect(t, lo + in, hi - in, radius * 0.7f,
                       {paint::Shade(base, 0.85f), paint::Shade(base, 1.18f)});
    const float midY = lo.y + (hi.y - lo.y) * 0.55f;
    paint::RoundedRect(t, {lo.x + in.x * 2, midY}, hi - in * 2.0f, radius * 0.55f,
                       {Color{1, 1, 1, 0.0f}, Color{1, 1, 1, 0.32f}});
}

namespace {

using art::kBoardDeep;
using art::kBoardHigh;
using art::Tile;
using art::WeightColor;

// A block's weight mark: a white digit in a dark rim, tall enough to read on a block
// waiting at its small size, on the palest tile as on the deepest.
void WeightDigit(Texture& t, int digit) {
    constexpr vec2 lo{27, 11}, hi{73, 89};
    constexpr float stroke = 13;
    paint::Digit(t, digit, lo + vec2{2, -3}, hi + vec2{2, -3}, stroke + 9, Color{0, 0, 0.1f, 0.35f});
    paint::Digit(t, digit, lo, hi, stroke + 7, art::kInk);
    paint::Digit(t, digit, lo, hi, stroke, kWhite);
}

void ExclamationMark(Texture& t, vec2 centre, float height, float stroke, Color c) {
    paint::Line(t, {centre.x, centre.y - height * 0.05f}, {centre.x, centre.y + height * 0.45f}, stroke, c);
    paint::Disc(t, {centre.x, centre.y - height * 0.38f}, stroke * 0.62f, c, c);
}

Texture BlockCell(const std::string& name, char weight) {
    Texture t = Canvas(name, 100, 100);
    Tile(t, {2, 2}, {98, 98}, 16, WeightColor(weight));
    if (weight >= '0' && weight <= '9') WeightDigit(t, weight - '0');
    return t;
}

Texture SelectFrame() {
    Texture t = Canvas("select_frame", 100, 100);
    paint::RoundedFrame(t, {0, 0}, {100, 100}, 18, 10, Color{1, 0.92f, 0.45f, 0.35f});
    paint::RoundedFrame(t, {2, 2}, {98, 98}, 16, 6, Hex(0xFFE066));
    paint::RoundedFrame(t, {6, 6}, {94, 94}, 12, 2, Color{1, 1, 1, 0.8f});
    // A glow fading inward, so that a held block reads as a lit tile; the middle stays clear.
    for (int i = 0; i < 6; ++i) {
        const float in = 8.0f + float(i) * 4;
        paint::RoundedFrame(t, {in, in}, {100 - in, 100 - in}, std::max(12 - in * 0.3f, 3.0f), 4,
                            Color{1, 0.9f, 0.45f, 0.24f * (1 - float(i) / 6)});
    }
    return t;
}

Texture WarningMarker() {
    Texture t = Canvas("warning", 100, 100);
    const std::vector<vec2> outer{{50, 94}, {4, 10}, {96, 10}};
    const std::vector<vec2> inner{{50, 84}, {13, 16}, {87, 16}};
    paint::Polygon(t, outer, paint::Gradient::Flat(Hex(0x6B4A00)));
    paint::Polygon(t, inner, {Hex(0xF5B400), Hex(0xFFE27A)});
    ExclamationMark(t, {50, 42}, 60, 10, kInk);
    return t;
}

Texture DangerMarker() {
    Texture t = Canvas("danger", 100, 100);
    paint::Disc(t, {50, 50}, 46, Hex(0x7A0F1E), Hex(0x7A0F1E));
    paint::Disc(t, {50, 54}, 41, Hex(0xFF6B6B), Hex(0xD91E36));
    ExclamationMark(t, {50, 50}, 64, 11, kWhite);
    return t;
}

// A curved arrow, a quarter turn and more, inviting a second finger.
void TurnArrow(Texture& t, vec2 c, float r, float width, Color color) {
    paint::Arc(t, c, r, 110, 380, width, color);
    const float a = 110 * std::numbers::pi_v<float> / 180;
    const vec2 tip = c + r * vec2{std::cos(a), std::sin(a)};
    const vec2 tangent{std::sin(a), -std::cos(a)}; // direction of travel at the start, clockwise
    const vec2 normal{std::cos(a), std::sin(a)};
    paint::Polygon(t,
                   {tip - tangent * width * 1.6f, tip + normal * width * 1.3f, tip - normal * width * 1.3f},
                   paint::Gradient::Flat(color));
}

Texture RotateHint() {
    Texture t = Canvas("rotate_hint", 120, 120);
    paint::Disc(t, {60, 60}, 56, Color{0.1f, 0.12f, 0.25f, 0.55f}, Color{0.1f, 0.12f, 0.25f, 0.35f});
    TurnArrow(t, {60, 60}, 34, 11, kInk);
    TurnArrow(t, {60, 62}, 34, 8, kWhite);
    return t;
}

void EmptyCell(Texture& t, vec2 lo, vec2 hi) {
    paint::RoundedRect(t, lo, hi, 10, {Hex(0x27365E), Hex(0x33467A)});
    paint::RoundedFrame(t, lo, hi, 10, 2, Color{1, 1, 1, 0.06f});
}

Texture Board() {
    Texture t = Canvas("board", 1000, 1000);
    paint::RoundedRect(t, {0, 0}, {1000, 1000}, 28, {kBoardDeep, kBoardHigh});
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EmptyCell(t, {x * 100 + 5.0f, y * 100 + 5.0f}, {x * 100 + 95.0f, y * 100 + 95.0f});
    paint::RoundedFrame(t, {0, 0}, {1000, 1000}, 28, 4, Color{1, 1, 1, 0.15f});
    return t;
}

Texture BoardCell() {
    Texture t = Canvas("board_cell", 100, 100);
    EmptyCell(t, {5, 5}, {95, 95});
    return t;
}

// Where a held block would come to rest: a pale tile with a bright rim, tinted by its user.
Texture LandingCell() {
    Texture t = Canvas("landing_cell", 100, 100);
    paint::RoundedRect(t, {6, 6}, {94, 94}, 12, paint::Gradient::Flat(Color{1, 1, 1, 0.45f}));
    paint::RoundedFrame(t, {6, 6}, {94, 94}, 12, 7, Color{1, 1, 1, 1});
    return t;
}

// A soft wash with no corners or rim, so that it stays clean at any stretch.
Texture SoftArea(const std::string& name, Color tint, float alphaLow, float alphaHigh) {
    Texture t = Canvas(name, 100, 100);
    const Color low{tint.r, tint.g, tint.b, alphaLow}, high{tint.r, tint.g, tint.b, alphaHigh};
    for (int y = 0; y < t.height; ++y) {
        const Color c = paint::Mix(low, high, (y + 0.5f) / float(t.height));
        for (int x = 0; x < t.width; ++x)
            t.Set(x, y,
                  engine::PackRGBA(std::uint8_t(c.r * 255), std::uint8_t(c.g * 255), std::uint8_t(c.b * 255),
                                   std::uint8_t(c.a * 255)));
    }
    return t;
}

// The spawn tray, drawn at the size it is shown (10.6 x 5.8 units) so that its
// rounded corners and rim stay round: a recessed panel with a faint top light.
Texture SpawnPanel() {
    Texture t = Canvas("spawn_panel", 1060, 580);
    const vec2 lo{0, 0}, hi{1060, 580};
    paint::RoundedRect(t, lo, hi, 44, {Hex(0x1B2342), Hex(0x222C52)});
    paint::RoundedFrame(t, lo, hi, 44, 4, Hex(0x3A4A80));
    paint::RoundedFrame(t, lo + vec2(4), hi - vec2(4), 40, 10,
                        Color{0, 0, 0.05f, 0.25f}); // inner shade: a tray
    paint::RoundedRect(t, {24, 500}, {1036, 560}, 26, {Color{1, 1, 1, 0}, Color{1, 1, 1, 0.05f}});
    return t;
}

// A band of light, brightest along its middle and fading out at the ends.
Texture LineFlash() {
    Texture t = Canvas("line_flash", 1000, 200);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const float dy = std::abs((y + 0.5f) / t.height * 2 - 1);
            const float dx = std::abs((x + 0.5f) / t.width * 2 - 1);
            const float a = std::pow(1 - dy, 0.9f) * (1 - std::pow(dx, 6.0f)); // solid over the row
            const Color c = paint::Mix(Hex(0xFFF3B0), kWhite, std::pow(1 - dy, 3.0f));
            t.Set(x, y,
                  engine::PackRGBA(std::uint8_t(c.r * 255), std::uint8_t(c.g * 255), std::uint8_t(c.b * 255),
                                   std::uint8_t(std::clamp(a, 0.0f, 1.0f) * 255)));
        }
    return t;
}

Texture Panel() {
    Texture t = Canvas("panel", 256, 256);
    paint::RoundedRect(t, {0, 0}, {256, 256}, 40, {Hex(0xDDE3F3), Hex(0xFAFBFF)});
    paint::RoundedFrame(t, {0, 0}, {256, 256}, 40, 4, Hex(0xB7C2DE));
    return t;
}

Texture Button() {
    Texture t = Canvas("button", 256, 96);
    paint::RoundedRect(t, {0, 0}, {256, 96}, 48, {Hex(0xC9621A), Hex(0xE07B28)});
    paint::RoundedRect(t, {4, 8}, {252, 94}, 44, {Hex(0xFF9A3C), Hex(0xFFC06A)});
    paint::RoundedRect(t, {18, 52}, {238, 88}, 18, {Color{1, 1, 1, 0.05f}, Color{1, 1, 1, 0.4f}});
    return t;
}

// A round button of the button's colours, for an icon drawn over it.
void RoundButton(Texture& t) {
    paint::RoundedRect(t, {0, 0}, {128, 128}, 36, {Hex(0xC9621A), Hex(0xE07B28)});
    paint::RoundedRect(t, {4, 8}, {124, 126}, 32, {Hex(0xFF9A3C), Hex(0xFFC06A)});
    paint::RoundedRect(t, {16, 70}, {112, 118}, 20, {Color{1, 1, 1, 0.05f}, Color{1, 1, 1, 0.35f}});
}

// The speaker: a cone with sound waves, or crossed out when the sound is off.
Texture Speaker(const std::string& name, bool on) {
    Texture t = Canvas(name, 128, 128);
    RoundButton(t);
    paint::Polygon(t, {{30, 52}, {46, 52}, {66, 34}, {66, 94}, {46, 76}, {30, 76}},
                   paint::Gradient::Flat(kInk));
    if (on) {
        paint::Arc(t, {62, 64}, 18, -50, 50, 7, kInk);
        paint::Arc(t, {62, 64}, 32, -50, 50, 7, kInk);
    } else {
        paint::Line(t, {78, 50}, {102, 78}, 8, kInk);
        paint::Line(t, {78, 78}, {102, 50}, 8, kInk);
    }
    return t;
}

// The Sketch scene's mark of a star hit: a gold burst round a bright star.
Texture StarBurst() {
    Texture t = Canvas("star_burst", 200, 200);
    const vec2 c{100, 100};
    paint::Disc(t, c, 96, Color{1, 0.9f, 0.4f, 0.45f}, Color{1, 0.9f, 0.4f, 0});
    paint::Ring(t, c, 80, 6, kGold);
    paint::Polygon(t, paint::StarPoints(c, 60, 26), {kGold, Hex(0xFFF6C8)});
    return t;
}

Texture PauseIcon() {
    Texture t = Canvas("pause_button", 128, 128);
    RoundButton(t);
    paint::RoundedRect(t, {40, 34}, {56, 94}, 4, paint::Gradient::Flat(kInk));
    paint::RoundedRect(t, {72, 34}, {88, 94}, 4, paint::Gradient::Flat(kInk));
    return t;
}

// Medals: bronze, silver, gold, each with a ribbon and one to three stars.
Texture Rank(const std::string& name, int rank) {
    static const Color metals[3][2] = {
        {Hex(0x8A4B1E), Hex(0xE59A5C)}, {Hex(0x7D8794), Hex(0xF1F4F8)}, {Hex(0xB07A00), Hex(0xFFE680)}};
    static const Color ribbons[3] = {Hex(0x3F7BD9), Hex(0x2BB37A), Hex(0xE2455B)};
    Texture t = Canvas(name, 300, 300);
    const Color ribbon = ribbons[rank];
    paint::Polygon(t, {{95, 300}, {150, 300}, {175, 150}, {120, 150}}, {paint::Shade(ribbon, 0.7f), ribbon});
    paint::Polygon(t, {{150, 300}, {205, 300}, {180, 150}, {125, 150}},
                   {paint::Shade(ribbon, 0.8f), paint::Shade(ribbon, 1.15f)});
    const vec2 c{150, 128};
    paint::Disc(t, c + vec2{0, -4}, 108, Color{0, 0, 0, 0.25f}, Color{0, 0, 0, 0});
    paint::Disc(t, c, 104, metals[rank][0], metals[rank][0]);
    paint::Disc(t, c + vec2{-6, 8}, 92, metals[rank][1], paint::Mix(metals[rank][0], metals[rank][1], 0.45f));
    paint::Ring(t, c, 80, 5, Color{1, 1, 1, 0.35f});
    const int stars = rank + 1;
    for (int i = 0; i < stars; ++i) {
        const float x = c.x + (i - (stars - 1) * 0.5f) * 52;
        const float r = stars == 1 ? 46 : 28;
        paint::Polygon(t, paint::StarPoints({x + 2, c.y - 3}, r, r * 0.45f),
                       paint::Gradient::Flat(Color{0, 0, 0, 0.25f}));
        paint::Polygon(t, paint::StarPoints({x, c.y}, r, r * 0.45f), {kGold, Hex(0xFFF6C8)});
    }
    return t;
}

void Finger(Texture& t, vec2 at) {
    paint::Disc(t, at, 30, Color{1, 1, 1, 0.25f}, Color{1, 1, 1, 0});
    paint::Disc(t, at, 17, Hex(0xFFE0C2), Hex(0xF2B58A));
    paint::Ring(t, at, 17, 3, kInk);
}

void Arrow(Texture& t, vec2 from, vec2 to, float width, Color c) {
    const vec2 d = glm::normalize(to - from), n{-d.y, d.x};
    paint::Line(t, from, to - d * width * 1.5f, width, c);
    paint::Polygon(t,
                   {to, to - d * width * 2.6f + n * width * 1.5f, to - d * width * 2.6f - n * width * 1.5f},
                   paint::Gradient::Flat(c));
}

// How to play, part one: drag a block from the spawn area onto the board.
Texture TutorialDrag() {
    Texture t = Canvas("tutorial_0", 600, 400);
    paint::RoundedRect(t, {0, 0}, {600, 400}, 36, {Hex(0xDDE3F3), Hex(0xFAFBFF)});
    paint::RoundedRect(t, {40, 40}, {300, 360}, 18, {kBoardDeep, kBoardHigh});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x)
            EmptyCell(t, {48 + x * 50.0f, 48 + y * 51.0f}, {94 + x * 50.0f, 95 + y * 51.0f});
    Tile(t, {98, 48}, {144, 95}, 8, WeightColor('2')); // blocks already resting
    Tile(t, {148, 48}, {194, 95}, 8, WeightColor('2'));
    paint::RoundedRect(t, {360, 120}, {560, 360}, 22,
                       {Color{1, 0.6f, 0.3f, 0.12f}, Color{1, 0.6f, 0.3f, 0.25f}});
    Tile(t, {420, 240}, {466, 286}, 8, WeightColor('3'));
    Tile(t, {470, 240}, {516, 286}, 8, WeightColor('3'));
    paint::Digit(t, 3, {434, 250}, {452, 276}, 5, kWhite);
    paint::Digit(t, 3, {484, 250}, {502, 276}, 5, kWhite);
    Arrow(t, {440, 220}, {230, 140}, 14, Hex(0xF7A948));
    Finger(t, {476, 226}); // holding the block from below, digits still in view
    return t;
}

// How to play, part two: hold a block and tap a second finger to turn it.
Texture TutorialTurn() {
    Texture t = Canvas("tutorial_1", 600, 400);
    paint::RoundedRect(t, {0, 0}, {600, 400}, 36, {Hex(0xDDE3F3), Hex(0xFAFBFF)});
    const Color c = WeightColor('4');
    Tile(t, {150, 170}, {210, 230}, 10, c);
    Tile(t, {212, 170}, {272, 230}, 10, c);
    Tile(t, {212, 232}, {272, 292}, 10, c);
    TurnArrow(t, {215, 215}, 120, 16, Hex(0x4FB0F2));
    Finger(t, {240, 200});
    Finger(t, {450, 150});
    paint::Ring(t, {450, 150}, 40, 4, Color{0.31f, 0.69f, 0.95f, 0.8f});
    paint::Ring(t, {450, 150}, 56, 3, Color{0.31f, 0.69f, 0.95f, 0.4f});
    return t;
}

Texture White() {
    Texture t("white", 4, 4);
    paint::Clear(t, kWhite);
    return t;
}

bool IsBlockCell(const std::string& name) {
    return name.size() == 7 && name.compare(1, 6, "_frame") == 0;
}

// The picture for a name, or none for names without a drawing of their own.
std::optional<Texture> Draw(const std::string& name) {
    static const std::map<std::string, std::function<Texture()>> pictures{
        {"select_frame", SelectFrame},
        {"warning", WarningMarker},
        {"danger", DangerMarker},
        {"rotate_hint", RotateHint},
        {"board", Board},
        {"board_cell", BoardCell},
        {"landing_cell", LandingCell},
        {"spawn_area", [] { return SoftArea("spawn_area", Hex(0x3A4A80), 0.35f, 0.55f); }},
        {"spawn_panel", SpawnPanel},
        {"free_area", [] { return SoftArea("free_area", Hex(0x7FE3B8), 0.14f, 0.24f); }},
        {"line_flash", LineFlash},
        {"panel", Panel},
        {"button", Button},
        {"speaker_on", [] { return Speaker("speaker_on", true); }},
        {"speaker_off", [] { return Speaker("speaker_off", false); }},
        {"pause_button", PauseIcon},
        {"star_burst", StarBurst},
        {"rank_0", [] { return Rank("rank_0", 0); }},
        {"rank_1", [] { return Rank("rank_1", 1); }},
        {"rank_2", [] { return Rank("rank_2", 2); }},
        {"tutorial_0", TutorialDrag},
        {"tutorial_1", TutorialTurn},
    };
    if (IsBlockCell(name)) return BlockCell(name, name[0]);
    if (auto it = pictures.find(name); it != pictures.end()) return it->second();
    return DrawSketchPicture(name);
}

} // namespace

namespace {
// One cache entry; its picture is drawn once, outside the cache's lock, so that a
// thread drawing a large picture holds up only those who want that same picture.
struct CachedArt {
    std::once_flag drawn;
    std::shared_ptr<engine::Sprite> sprite;
};

std::shared_ptr<engine::Sprite> MakeArt(const std::string& name) {
    if (std::optional<Texture> drawn = Draw(name))
        return engine::MakeSprite(name, std::make_shared<Texture>(std::move(*drawn)), kPixelsPerUnit);
    // Plain white, one unit square: stretched or tinted, it stands in for any picture.
    auto s = engine::MakeSprite(name, std::make_shared<Texture>(White()), 4);
    s->texture->name = name;
    return s;
}
} // namespace

std::shared_ptr<engine::Sprite> ArtSprite(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<CachedArt>> cache;
    std::shared_ptr<CachedArt> entry;
    {
        const std::lock_guard lock(mutex);
        auto& slot = cache[name];
        if (!slot) slot = std::make_shared<CachedArt>();
        entry = slot;
    }
    std::call_once(entry->drawn, [&] { entry->sprite = MakeArt(name); });
    return entry->sprite;
}

void DrawAllArt(std::stop_token stop) {
    static const char* const kInOrderOfUse[] = {
        "1_frame",      "2_frame",      "3_frame",      "4_frame",     "5_frame",
        "panel",        "button",       "white",        "speaker_on",  "speaker_off", // title
        "pause_button",                                                               // stage
        "board",        "board_cell",   "spawn_area",   "spawn_panel", "free_area",
        "line_flash",   "select_frame", "warning",      "danger",      "rotate_hint",
        "tutorial_0",   "tutorial_1",   "landing_cell", // stage
        "rank_0",       "rank_1",       "rank_2",       // result
    };
    try {
        for (const char* name : kInOrderOfUse) {
            if (stop.stop_requested()) return;
            ArtSprite(name);
        }
    } catch (const std::exception&) {
        // Out of memory, say: whoever asks for a picture later draws it again.
    }
}

} // namespace content
