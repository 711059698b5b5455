// Real stages played through replays of the ballast command: the same pointer
// path a finger takes, the state read back from the dump.
#include "tests/app/BallastRun.h"

#include <fmt/format.h>

using namespace runtest;
using nlohmann::json;

namespace {

// Title tapped at frame 10 (the stage loads in frame 11), start panel dismissed at 20.
const std::string kOpening = "10 send Title OnClickScreen\n20 send StageControl TouchStartPanel\n";

const json& Block(const json& dump, int entry) {
    return dump["stage"]["blocks"][std::size_t(entry)];
}

// Picks block `entry` by its middle cell at `frame` (the root's cell; on the
// five-cell bars of the first stage it is the pivot, drawn there at any
// size), drags it so that its root comes to (x, y) and lets go four frames later.
std::string Drop(const json& dump, int entry, int frame, float x, float y) {
    const float rx = Block(dump, entry)["pos"][0], ry = Block(dump, entry)["pos"][1];
    const float cx = rx + 0.5f, cy = ry + 0.5f;
    // The root follows the finger by whole cells, keeping the finger's offset inside its cell.
    return fmt::format("{} down 0 world {} {}\n{} move 0 world {} {}\n{} move 0 world {} {}\n{} up 0\n",
                       frame, cx, cy, frame + 1, (cx - rx) + x, cy, frame + 2, (cx - rx) + x, (cy - ry) + y,
                       frame + 4);
}

int Points(const json& dump) {
    return dump["params"]["STAGE_BOUNUS_POINT"];
}

} // namespace

class StageReplay : public BallastRun {};

TEST_F(StageReplay, DroppedBlockFallsAFifthOfACellPerFrameAndRestsOnRowZero) {
    const json spawn = Play(kOpening, 25);
    ASSERT_EQ(spawn["scene"], "Stage02");
    ASSERT_EQ(Block(spawn, 0)["mode"], "eMODE_STOP");
    const std::string replay = kOpening + Drop(spawn, 0, 30, 2, 6);
    // Released in frame 34: the block starts to fall in the frames after.
    const json a = Play(replay, 40), b = Play(replay, 41);
    EXPECT_EQ(Block(a, 0)["mode"], "eMODE_FREEDOWN");
    EXPECT_EQ(Block(a, 0)["stoping"], false);
    EXPECT_NEAR(float(Block(a, 0)["pos"][1]) - float(Block(b, 0)["pos"][1]), 0.2f, 1e-4f);
    const json rest = Play(replay, 80);
    EXPECT_EQ(Block(rest, 0)["stoping"], true);
    EXPECT_EQ(Block(rest, 0)["pos"][1], 0.0);
    for (auto& cell : Block(rest, 0)["cells"])
        EXPECT_EQ(cell[1], 0.5);
    const json& row0 = rest["stage"]["board"][0];
    EXPECT_EQ(std::count(row0.begin(), row0.end(), 0), 5) << row0.dump();
    // The cells as drawn: small round the pivot while waiting, whole cells on the board.
    for (const auto& [dump, side] : {std::pair{&spawn, 0.4f}, std::pair{&rest, 1.0f}}) {
        const json& drawn = Block(*dump, 0)["drawnCells"];
        ASSERT_EQ(drawn.size(), Block(*dump, 0)["cells"].size());
        for (const json& r : drawn) {
            EXPECT_NEAR(float(r[2]) - float(r[0]), side, 1e-4f);
            EXPECT_NEAR(float(r[3]) - float(r[1]), side, 1e-4f);
        }
    }
    EXPECT_EQ(Block(rest, 0)["drawnCells"][0], json::parse("[0.0, 0.0, 1.0, 1.0]"))
        << "at rest the drawn cells are the board cells";
}

TEST_F(StageReplay, CompletedRowPaysTenOnceThroughAFlyingLabelThenTheStageEndsInResult) {
    const json spawn = Play(kOpening, 25);
    // While the first bar falls no other block can be picked: the second goes once it rests.
    const std::string replay = kOpening + Drop(spawn, 0, 30, 2, 6) + Drop(spawn, 1, 70, 7, 6);
    // Both bars rest on row 0 some 30 frames after the second release (frame 74).
    const json rested = Play(replay, 110);
    ASSERT_EQ(Block(rested, 1)["stoping"], true);
    EXPECT_EQ(rested["stage"]["lineLock"], true) << "the line effect plays";
    EXPECT_EQ(rested["stage"]["allEnd"], true) << "every block rests: the stage has ended";
    EXPECT_EQ(Points(rested), 0) << "the label is still on its way";
    // The effect ends in frame 133 and sends the label, which pays on its 90th frame.
    EXPECT_EQ(Play(replay, 133)["stage"]["lineLock"], true);
    EXPECT_EQ(Play(replay, 134)["stage"]["lineLock"], false);
    EXPECT_EQ(Points(Play(replay, 222)), 0);
    const json paid = Play(replay, 223);
    EXPECT_EQ(Points(paid), 10);
    EXPECT_EQ(Play(replay, 224)["texts"]["PointText"], "$10")
        << "the score label shows it from the next frame";
    // Some 270 frames after the end (frame 105) the result scene comes, with the next stage number.
    EXPECT_EQ(Play(replay, 375)["scene"], "Stage02");
    const json result = Play(replay, 376);
    EXPECT_EQ(result["scene"], "Result");
    EXPECT_EQ(result["params"]["STAGE_NUMBER"], 1);
    EXPECT_EQ(result["params"]["CLEAR_STAGE_NUMBER"], 0);
    EXPECT_EQ(Points(result), 10) << "the line was paid once";
    const json shown = Play(replay, 378);
    EXPECT_EQ(shown["texts"]["StageText"], "STAGE 1");
    // What a player hears, by frame: each pick, each landing, the line, the
    // all-placed message, the result.
    const json heard = json::parse(R"([{"frame": 30, "effect": "pick"}, {"frame": 64, "effect": "land"},
        {"frame": 70, "effect": "pick"}, {"frame": 104, "effect": "land"}, {"frame": 104, "effect": "line"},
        {"frame": 105, "effect": "allplaced"}, {"frame": 376, "effect": "result"}])");
    EXPECT_EQ(shown["sounds"], heard);
    EXPECT_FALSE(HasLogLine(shown, "Sound: muted"))
        << "headless runs open no audio device and say nothing of it";
}

TEST_F(StageReplay, TheResultAfterTheLastStageNamesThatStageNotTheWrappedNumber) {
    // A game of one stage: clearing it wraps the stage number back to 0.
    const fs::path content = dir_ / "content";
    fs::create_directories(content);
    fs::copy_file(fs::path(BALLAST_SOURCE_DIR) / "content" / "blocks.json", content / "blocks.json");
    std::ofstream(content / "stages.json")
        << R"({ "stages": [ { "id": "only", "minute": 1, "second": 0, "blocks": ["bar5_1", "bar5_1"] } ] })";
    const std::string extra = "--seed 1 --content '" + content.string() + "'";
    const json spawn = Play(kOpening, 25, extra);
    const std::string replay = kOpening + Drop(spawn, 0, 30, 2, 6) + Drop(spawn, 1, 70, 7, 6);
    const json result = Play(replay, 378, extra);
    ASSERT_EQ(result["scene"], "Result");
    EXPECT_EQ(result["params"]["STAGE_NUMBER"], 0);
    EXPECT_EQ(result["texts"]["StageText"], "STAGE 1");
}

TEST_F(StageReplay, TimeUpShowsItsButtonsAfter180FrameEndsAndNextStageMovesOn) {
    // The clock starts when the panel is dismissed (frame 20): one minute later time is up.
    auto active = [](const json& dump, const std::string& name) {
        const json* o = FindObject(dump, name);
        return o && (*o)["active"] == true;
    };
    const json up = Play(kOpening, 20 + 3600 + 2);
    ASSERT_EQ(up["stage"]["timeUp"], true);
    EXPECT_EQ(up["texts"]["ProgressText"], "00.00");
    EXPECT_TRUE(active(up, "TimeUpMesg"));
    EXPECT_FALSE(active(up, "TimeUpButton"));
    ASSERT_EQ(up["sounds"].size(), 1u) << up["sounds"].dump();
    EXPECT_EQ(up["sounds"][0]["effect"], "timeup");
    const json buttons = Play(kOpening, 20 + 3600 + 2 + 180);
    EXPECT_TRUE(active(buttons, "TimeUpButton"));
    const json next = Play(kOpening + "3805 send StageControl OnClickNextStage\n", 3810);
    EXPECT_EQ(next["scene"], "Stage02");
    EXPECT_EQ(next["params"]["STAGE_NUMBER"], 1);
    EXPECT_EQ(next["stage"]["timeUp"], false);
}

TEST_F(StageReplay, ABarGrabbedByEitherEndIsHeldByItsMiddleAndLandsWhereTheFingerTakesIt) {
    const json spawn = Play(kOpening, 25);
    const float rx = Block(spawn, 0)["pos"][0], ry = Block(spawn, 0)["pos"][1];
    // A waiting five-cell bar is drawn at 0.4 of its size about its middle
    // cell: its end cells' pictures stand 0.8 units either side of the middle.
    struct Grab {
        const char* end;
        float at;     // where the finger touches the waiting bar
        float boardX; // where the finger lets go
        int firstColumn;
    };
    for (const Grab g : {Grab{"left", rx + 0.5f - 0.8f, 7.5f, 5}, Grab{"right", rx + 0.5f + 0.8f, 2.5f, 0}}) {
        const std::string replay =
            kOpening +
            fmt::format("30 down 0 world {} {}\n31 move 0 world {} 6.5\n32 move 0 world {} 6.5\n34 up 0\n",
                        g.at, ry + 0.5f, g.boardX, g.boardX);
        const json rest = Play(replay, 90);
        EXPECT_EQ(Block(rest, 0)["stoping"], true) << g.end;
        const json& row0 = rest["stage"]["board"][0];
        for (int x = 0; x < 10; ++x) {
            const bool under = x >= g.firstColumn && x < g.firstColumn + 5;
            EXPECT_EQ(row0[std::size_t(x)], under ? 0 : -1)
                << g.end << " end, column " << x << ": " << row0.dump();
        }
    }
}
