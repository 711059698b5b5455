#include "web/icons/IconArt.h"

#include "content/art/ArtTile.h"
#include "engine/render/Paint.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace icons {
namespace {

using content::art::WeightColor;
using engine::Color;
using glm::vec2;
namespace paint = engine::paint;

// Cells of a 3 x 3 grid, from the bottom row up: light blocks below, a heavy
// pair on them and a heavier one dropping in.
struct IconCell {
    int column = 0;
    int row = 0;
    char weight = '1';
    float lift = 0; // in cells, for the block still falling
};
constexpr IconCell kCells[] = {{0, 0, '1'}, {1, 0, '2'}, {2, 0, '2'},
                               {0, 1, '4'}, {1, 1, '4'}, {2, 2, '5', 0.12f}};

// Below this many pixels a cell's digit is a smudge.
constexpr float kSmallestDigitCell = 24;

} // namespace

namespace {

// The blocks of kCells in a 3 x 3 grid whose lower-left corner is `origin`.
void DrawCells(engine::Texture& t, vec2 origin, float cell) {
    const float gap = std::max(0.5f, cell * 0.03f);
    for (const IconCell& c : kCells) {
        const vec2 lo = origin + vec2{c.column * cell + gap, (c.row + c.lift) * cell + gap};
        const vec2 hi = lo + vec2(cell - 2 * gap);
        content::art::Tile(t, lo, hi, cell * 0.17f, WeightColor(c.weight));
        if (cell < kSmallestDigitCell) continue;
        const vec2 digitLo = lo + vec2{cell * 0.33f, cell * 0.24f};
        const vec2 digitHi = lo + vec2{cell * 0.63f, cell * 0.74f};
        paint::Digit(t, c.weight - '0', digitLo, digitHi, cell * 0.09f, content::art::kWhite);
    }
}

} // namespace

engine::Texture DrawIcon(int size) {
    engine::Texture t = content::art::Canvas("icon-" + std::to_string(size), size, size);
    const float s = float(size);
    const float corner = s * 0.2f;
    paint::RoundedRect(t, {0, 0}, {s, s}, corner, {content::art::kBoardDeep, content::art::kBoardHigh});
    paint::RoundedFrame(t, {0, 0}, {s, s}, corner, std::max(1.0f, s * 0.012f), Color{1, 1, 1, 0.15f});
    const float margin = s * 0.13f;
    DrawCells(t, vec2(margin), (s - 2 * margin) / 3);
    return t;
}

engine::Texture DrawMaskableIcon(int size) {
    engine::Texture t = content::art::Canvas("icon-maskable-" + std::to_string(size), size, size);
    const float s = float(size);
    // Full bleed: a launcher's mask, whatever its shape, cuts only into the board.
    paint::RoundedRect(t, {0, 0}, {s, s}, 0, {content::art::kBoardDeep, content::art::kBoardHigh});
    // The grid's corners on a circle a little inside the safe zone's.
    const float grid = 2 * kMaskableSafeRadius * 0.94f * s / std::sqrt(2.0f);
    DrawCells(t, vec2((s - grid) / 2), grid / 3);
    return t;
}

} // namespace icons
