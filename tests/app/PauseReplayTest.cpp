// The pause panel played through replays, as Escape on the desktop opens it
// (the app sends OnPauseKey to every active object that exposes it).
#include "tests/app/BallastRun.h"

#include <fmt/format.h>

using namespace runtest;
using nlohmann::json;

namespace {

// Title tapped at frame 10, start panel dismissed at 20 (the clock starts then).
const std::string kOpening = "10 send Title OnClickScreen\n20 send StageControl TouchStartPanel\n";

// Block 0 of the first stage picked by its root cell at frame 30 and let go
// over the board at frame 34: it falls a fifth of a cell per frame from then on.
std::string DropFirstBlock(const json& spawn) {
    const json& pos = spawn["stage"]["blocks"][0]["pos"];
    const float cx = float(pos[0]) + 0.5f, cy = float(pos[1]) + 0.5f;
    return fmt::format("30 down 0 world {0} {1}\n31 move 0 world 2.5 {1}\n32 move 0 world 2.5 8.5\n34 up 0\n",
                       cx, cy);
}

float BlockY(const json& dump, int entry) {
    return dump["stage"]["blocks"][std::size_t(entry)]["pos"][1];
}

bool Shown(const json& dump, const std::string& name) {
    for (const json& o : dump["objects"])
        if (o["name"] == name) return o["active"];
    return false;
}

} // namespace

class PauseReplay : public BallastRun {
  protected:
    void SetUp() override {
        BallastRun::SetUp();
        const json spawn = Play(kOpening, 25);
        ASSERT_EQ(spawn["scene"], "Stage02");
        // Paused at 40 while the block falls; frames 41 to 160 are two seconds.
        paused = kOpening + DropFirstBlock(spawn) + "40 send * OnClickPause\n";
    }
    std::string paused;
};

TEST_F(PauseReplay, EscapeFreezesClockAndFallUntilResume) {
    const json at40 = Play(paused, 40), at41 = Play(paused, 41), at160 = Play(paused, 160);
    EXPECT_TRUE(Shown(at41, "PausePanel"));
    EXPECT_EQ(at41["texts"]["PauseReasonText"], "PAUSED");
    EXPECT_EQ(at160["texts"]["ProgressText"], at40["texts"]["ProgressText"]) << "two seconds later";
    EXPECT_EQ(BlockY(at160, 0), BlockY(at40, 0)) << "the falling block stands still";
    EXPECT_EQ(at160["stage"]["blocks"][0]["stoping"], false);

    // A finger on the other waiting block is refused while paused.
    const json& other = at40["stage"]["blocks"][1]["pos"];
    const std::string touched =
        paused + fmt::format("100 down 1 world {} {}\n", float(other[0]) + 0.5f, float(other[1]) + 0.5f);
    EXPECT_EQ(Play(touched, 101)["stage"]["touchID"], -1);

    // RESUME: the fall goes on where it stood, a fifth of a cell per frame.
    const std::string resumed = paused + "161 send StageControl OnClickResume\n";
    const json r161 = Play(resumed, 161), r162 = Play(resumed, 162);
    EXPECT_FALSE(Shown(r161, "PausePanel"));
    EXPECT_NEAR(BlockY(r161, 0), BlockY(at40, 0) - 0.2f, 1e-4f);
    EXPECT_NEAR(BlockY(r161, 0) - BlockY(r162, 0), 0.2f, 1e-4f);
    // The clock lost the paused seconds: 60 frames after the pause it shows what
    // it would have shown 60 frames after frame 40.
    const json unpausedLater = Play(kOpening + DropFirstBlock(Play(kOpening, 25)), 100);
    EXPECT_EQ(Play(resumed, 220)["texts"]["ProgressText"], unpausedLater["texts"]["ProgressText"]);
}

// Escape sends OnPauseKey: a second press closes the panel as RESUME does, but not
// while the phone lies sideways.
TEST_F(PauseReplay, TheEscapeKeyOpensAndClosesThePanel) {
    const std::string keys = kOpening + "40 send * OnPauseKey\n50 send * OnPauseKey\n";
    EXPECT_TRUE(Shown(Play(keys, 45), "PausePanel"));
    EXPECT_FALSE(Shown(Play(keys, 55), "PausePanel"));
    const std::string sideways = kOpening + "40 send * PauseForLandscape\n50 send * OnPauseKey\n";
    EXPECT_TRUE(Shown(Play(sideways, 55), "PausePanel"));
}

TEST_F(PauseReplay, RetryAndTitleLeaveTheStageFromThePanel) {
    const json retried = Play(paused + "50 send StageControl OnClickPauseRetry\n", 60);
    EXPECT_EQ(retried["scene"], "Stage02");
    int starts = 0;
    for (const json& line : retried["log"])
        starts += line["text"] == "NowScene is [Stage02}";
    EXPECT_EQ(starts, 2) << "the stage was loaded again";
    EXPECT_TRUE(Shown(retried, "StartPanel"));
    EXPECT_FALSE(Shown(retried, "PausePanel"));
    EXPECT_EQ(retried["stage"]["blocks"][0]["mode"], "eMODE_STOP");

    const json titled = Play(paused + "50 send StageControl OnClickPauseTitle\n", 60);
    EXPECT_EQ(titled["scene"], "Title");
}

TEST_F(PauseReplay, LandscapeShowsItsReasonAndResumesOnlyWhenUpright) {
    const std::string turned = kOpening + "40 send * PauseForLandscape\n50 send StageControl OnClickResume\n";
    const json held = Play(turned, 60);
    EXPECT_TRUE(Shown(held, "PausePanel"));
    EXPECT_EQ(held["texts"]["PauseReasonText"], "TURN THE PHONE UPRIGHT");
    EXPECT_FALSE(Shown(held, "ResumeButton")) << "no RESUME while the phone lies sideways";

    const std::string upright = turned + "70 send * LandscapeEnded\n";
    const json again = Play(upright, 71);
    EXPECT_TRUE(Shown(again, "ResumeButton"));
    EXPECT_EQ(again["texts"]["PauseReasonText"], "PAUSED");
    EXPECT_FALSE(Shown(Play(upright + "80 send StageControl OnClickResume\n", 81), "PausePanel"));
}
