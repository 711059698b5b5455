// The Sketch scene played through replays of the ballast command: one finger
// draws a closed shape, CUT cuts it out; the screenshot and the dump's pad
// section are read back.
#include "engine/picture/PngFile.h"
#include "engine/picture/Texture.h"
#include "tests/app/BallastRun.h"

#include <cmath>
#include <fmt/format.h>
#include <vector>

using namespace runtest;
using nlohmann::json;

namespace {

// A seven-cornered shape on the paper, in world units (the paper: 6.6 units
// square around (0, 0.9), 100 pixels per unit on the 750 x 1334 screen).
const std::vector<std::pair<float, float>> kShape{{-2, -1},  {-2.2f, 1}, {-1, 3},       {1.5f, 2.8f},
                                                  {2.3f, 0}, {1, -1.5f}, {-1.9f, -1.1f}};

// Gives one event a frame: from frame 10 the finger goes down at 10, moves at 11 to 16 and lifts
// at 17. It never returns to the first corner, so the replay itself leaves out the edge from the
// seventh corner back to the first.
std::string DrawShape(int firstFrame) {
    std::string r = fmt::format("{} down 0 world {} {}\n", firstFrame, kShape[0].first, kShape[0].second);
    for (std::size_t i = 1; i < kShape.size(); ++i)
        r += fmt::format("{} move 0 world {} {}\n", firstFrame + int(i), kShape[i].first, kShape[i].second);
    return r + fmt::format("{} up 0\n", firstFrame + int(kShape.size()));
}

// The shape's area in texels of the 512-texel paper.
double ShapeTexels() {
    // 512 texels over 6.6 units are about 77.6 texels a unit.
    const double perUnit = 512 / 6.6;
    // The shoelace sum adds a cross product for each edge, the modulo supplying the closing one,
    // and gives twice the signed area. These corners run clockwise, so it is about -31.24, hence
    // the abs: 15.62 square units, or about 94,000 texels.
    double twice = 0;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const auto [x0, y0] = kShape[i];
        const auto [x1, y1] = kShape[(i + 1) % kShape.size()];
        twice += double(x0) * y1 - double(x1) * y0;
    }
    return std::abs(twice) / 2 * perUnit * perUnit;
}

// A PNG that does not load is recorded as a failure with the loader's reason. It is an EXPECT
// because ASSERT works only in functions that return nothing.
engine::Texture Screenshot(const fs::path& png) {
    engine::Texture t;
    std::string why;
    EXPECT_TRUE(engine::LoadPng(png.string(), t, why)) << why;
    return t;
}

// The channels are ints so that a failed expectation prints them as numbers, not as characters.
struct Px {
    int r, g, b;
};
// World (0, 0) is the middle of the 750 x 1334 screen and a unit is 100 pixels; y is not flipped,
// so a higher point reads a higher row. For example (-2.8, 3.5) reads pixel (95, 1017). Red is in
// the lowest byte of the value.
Px AtWorld(const engine::Texture& shot, float x, float y) {
    const std::uint32_t v = shot.Get(int(375 + x * 100), int(667 + y * 100));
    return {int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)};
}
bool White(Px p) {
    return p.r > 245 && p.g > 245 && p.b > 245;
}

} // namespace

class SketchReplay : public BallastRun {};

TEST_F(SketchReplay, OneFingerDrawsAClosedShapeAndCutKeepsItsInsideOnly) {
    // The finger is up from frame 17, so the cut at 25 finds the drawing finished. Both runs below
    // use this replay: 20 frames stop short of the cut, 30 go past it.
    const std::string replay = DrawShape(10) + "25 send DrawPlane OnClickCut\n";
    const fs::path file = File("sketch.replay", replay), png = dir_ / "cut.png", before = dir_ / "drawn.png";
    RunResult drawn = Run("--headless --scene Sketch --frames 20 --replay '" + file.string() +
                          "' --screenshot '" + before.string() + "' --dump-state -");
    ASSERT_EQ(drawn.exitCode, 0) << drawn.stderrText;
    const json d = json::parse(drawn.stdoutText);
    EXPECT_EQ(d["scene"], "Sketch");
    EXPECT_EQ(d["pad"]["size"], 512);
    // The down and the six moves leave one point each, and lifting the finger adds none.
    EXPECT_EQ(d["pad"]["points"].size(), kShape.size());
    EXPECT_EQ(d["pad"]["alpha0"], 0);
    EXPECT_TRUE(HasLogLine(d, "Draw Touchを開始した"));
    EXPECT_TRUE(White(AtWorld(Screenshot(before), -2.8f, 3.5f))) << "outside the shape, before the cut";

    RunResult cut = Run("--headless --scene Sketch --frames 30 --replay '" + file.string() +
                        "' --screenshot '" + png.string() + "' --dump-state -");
    ASSERT_EQ(cut.exitCode, 0) << cut.stderrText;
    const json pad = json::parse(cut.stdoutText)["pad"];
    EXPECT_TRUE(pad["points"].empty());
    // The three counts have to cover the paper with no texel missing or counted twice: 512 * 512 =
    // 262144.
    const int outline = pad["alpha240"], clear = pad["alpha0"], kept = pad["other"];
    EXPECT_EQ(outline + clear + kept, 512 * 512);
    // What is left must be within 6 percent of the computed area, about 5,600 texels either way.
    EXPECT_NEAR(outline + kept, ShapeTexels(), ShapeTexels() * 0.06) << "the shape and its outline remain";
    EXPECT_NE(pad["hash"], d["pad"]["hash"]);
    const engine::Texture shot = Screenshot(png);
    EXPECT_TRUE(White(AtWorld(shot, 0.5f, 1.8f))) << "inside";
    // All three points lie on the paper, which spans -3.3 to 3.3 across and -2.4 to 4.2 up, but
    // outside the shape. The first was white before the cut, so its change comes from the cut.
    for (auto [x, y] : {std::pair{-2.8f, 3.5f}, std::pair{2.8f, -2.0f}, std::pair{0.0f, -2.2f}}) {
        const Px p = AtWorld(shot, x, y);
        EXPECT_FALSE(White(p)) << "outside at " << x << "," << y << " shows the board: " << p.r << " " << p.g
                               << " " << p.b;
        EXPECT_GT(p.b, p.r) << "the board's blue";
    }
}

TEST_F(SketchReplay, TheTitlesSketchButtonTakesItsOwnTapAndBackReturns) {
    // The button sits at (645, 147) on the 750 x 1334 screen; BACK at (145, 1252).
    const json sketch = Play("10 down 0 screen 645 147\n11 up 0\n", 20);
    EXPECT_EQ(sketch["scene"], "Sketch");
    EXPECT_TRUE(HasLogLine(sketch, "NowScene is [Sketch}"));
    // The replay repeats the first tap to get to the Sketch scene again, then taps BACK there with
    // another finger.
    const json back = Play("10 down 0 screen 645 147\n11 up 0\n30 down 1 screen 145 1252\n31 up 1\n", 40);
    EXPECT_EQ(back["scene"], "Title");
    // The counter-check: without it, a title that opened Sketch for a tap anywhere would pass.
    const json stage = Play("10 down 0 screen 375 300\n11 up 0\n", 20);
    EXPECT_EQ(stage["scene"], "Stage02") << "a tap elsewhere still starts the game";
}

TEST_F(SketchReplay, ThePinFollowsTheCursorAndSetsOffTheStarTheLampShowsThePen) {
    // The knob at canvas (-250, -420): screen (125, 247). The pin starts over the
    // paper's centre (375, 757); the star is at (120, 502).
    const json d = Play("10 down 0 screen 125 247\n11 move 0 screen 0 100\n12 move 0 screen -130 -8\n"
                        "20 down 1 world 1 1\n",
                        22, "--seed 1 --scene Sketch");
    // The finger goes from (125, 247) to (-130, -8), which is -255 both ways and ends off the
    // screen. The same step takes the pin from (375, 757) to (120, 502), the star's place. In
    // world units its x is (120 - 375) / 100 = -2.55.
    const json& ray = d["gestures"]["rays"][0];
    EXPECT_EQ(ray["m_ScreenPosition"], json::parse("[120.0, 502.0]"));
    EXPECT_NEAR(float(ray["pos"][0]), -2.55f, 1e-3f);
    EXPECT_TRUE(HasLogLine(d, "hit ==>Star"));
    // The hit is seen and heard too.
    bool marked = false, heard = false;
    for (const json& o : d["objects"])
        marked = marked || (o["name"] == "StarMark" && o["active"] == true);
    for (const json& s : d["sounds"])
        heard = heard || s["effect"] == "star";
    EXPECT_TRUE(marked) << "the star shows its mark";
    EXPECT_TRUE(heard) << "the star plays its sound";
    EXPECT_TRUE(HasLogLine(d, "移動を開始した"));
    // The replay lifts neither finger, so the dump at frame 22 shows the cursor still held.
    EXPECT_EQ(d["gestures"]["cursors"][0]["m_TouchF"], true);
    EXPECT_EQ(d["gestures"]["tapScreens"][0]["m_Tapped"], true);
    EXPECT_EQ(d["texts"]["PenLampText"], "PEN DOWN");
}
