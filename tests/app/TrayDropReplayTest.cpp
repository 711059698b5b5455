// Stage 10's fifteen blocks each dropped, by a replay of the ballast command, onto the
// place of another waiting block. With the stage content's "fingerTray" setting a
// block let go in the tray settles where it hides no waiting block and none hides
// it; without it, it stays exactly where it was let go, as before.
#include "tests/app/BallastRun.h"

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

using namespace runtest;
using nlohmann::json;

namespace {

const std::string kOpening = "10 send Title OnClickScreen\n20 send StageControl TouchStartPanel\n";

struct Box {
    float x0, y0, x1, y1;
};

std::vector<Box> Drawn(const json& block) {
    std::vector<Box> out;
    for (const json& r : block["drawnCells"])
        out.push_back({r[0], r[1], r[2], r[3]});
    return out;
}

float Area(const std::vector<Box>& boxes) {
    float a = 0;
    for (const Box& b : boxes)
        a += (b.x1 - b.x0) * (b.y1 - b.y0);
    return a;
}

float Overlap(const std::vector<Box>& a, const std::vector<Box>& b) {
    float area = 0;
    for (const Box& p : a)
        for (const Box& q : b) {
            const float w = std::min(p.x1, q.x1) - std::max(p.x0, q.x0);
            const float h = std::min(p.y1, q.y1) - std::max(p.y0, q.y0);
            if (w > 0 && h > 0) area += w * h;
        }
    return area;
}

// The share of each waiting block's drawn cells that blocks drawn over it cover.
std::vector<float> HiddenShares(const json& dump) {
    const json& blocks = dump["stage"]["blocks"];
    std::vector<float> shares;
    for (const json& b : blocks) {
        const std::vector<Box> mine = Drawn(b);
        float covered = 0;
        for (const json& other : blocks)
            if (other["sort"] > b["sort"]) covered += Overlap(mine, Drawn(other));
        shares.push_back(covered / Area(mine));
    }
    return shares;
}

class TrayDropReplay : public BallastRun, public ::testing::WithParamInterface<bool> {
  protected:
    // The content folder: the game's blocks and stage 10 alone, with or without the setting.
    std::string Content(bool fingerTray) {
        const fs::path content = dir_ / "content";
        fs::create_directories(content);
        fs::copy_file(fs::path(BALLAST_SOURCE_DIR) / "content" / "blocks.json", content / "blocks.json",
                      fs::copy_options::overwrite_existing);
        const json stages = json::parse(ReadFile(fs::path(BALLAST_SOURCE_DIR) / "content" / "stages.json"));
        json stage10 = stages["stages"][9];
        EXPECT_EQ(stage10["id"], "stage10");
        stage10["fingerTray"] = fingerTray;
        std::ofstream(content / "stages.json") << json{{"stages", json::array({stage10})}}.dump();
        return "--seed 1 --content '" + content.string() + "'";
    }
};

} // namespace

TEST_P(TrayDropReplay, EveryBlockDroppedOntoAnothersPlace) {
    const bool fingerTray = GetParam();
    const std::string extra = Content(fingerTray);
    std::string replay = kOpening;
    int frame = 30;
    json now = Play(replay, frame, extra);
    ASSERT_EQ(now["scene"], "Stage02");
    const std::size_t n = now["stage"]["blocks"].size();
    ASSERT_EQ(n, 15u);
    // Without the setting the first drop already buries a block under another, which
    // then takes every finger meant for it: one drop shows the old way.
    const std::size_t drops = fingerTray ? n : 1;
    for (std::size_t i = 0; i < drops; ++i) {
        const json& mine = now["stage"]["blocks"][i];
        const json& other = now["stage"]["blocks"][(i + 1) % n];
        ASSERT_EQ(mine["mode"], "eMODE_STOP");
        // Picked at the drawn cell farthest from every other block's cells, so that no
        // block drawn over it takes the finger.
        glm::vec2 pick{0, 0};
        float best = -1;
        for (const Box& c : Drawn(mine)) {
            const glm::vec2 at{(c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2};
            float nearest = 1e9f;
            for (std::size_t k = 0; k < n; ++k)
                if (k != i)
                    for (const Box& o : Drawn(now["stage"]["blocks"][k]))
                        nearest =
                            std::min(nearest, std::max({o.x0 - at.x, at.x - o.x1, o.y0 - at.y, at.y - o.y1}));
            if (nearest > best) best = nearest, pick = at;
        }
        const glm::vec2 root{mine["pos"][0], mine["pos"][1]}, target{other["pos"][0], other["pos"][1]};
        // The root follows the finger by whole units: the finger keeps its offset's fraction.
        const glm::vec2 off = pick - root, frac = off - glm::floor(off), to = target + frac;
        const std::string drop =
            fmt::format("{} down 0 world {} {}\n{} move 0 world {} {}\n{} move 0 world {} {}\n", frame,
                        pick.x, pick.y, frame + 1, to.x, pick.y, frame + 2, to.x, to.y);
        const json held = Play(replay + drop, frame + 3, extra);
        ASSERT_EQ(held["stage"]["blocks"][i]["mode"], "eMODE_TOUCHSTOP") << "block " << i << " is held";
        EXPECT_EQ(held["stage"]["blocks"][i]["pos"][0], target.x)
            << "block " << i << " over the other's place";
        EXPECT_EQ(held["stage"]["blocks"][i]["pos"][1], target.y)
            << "block " << i << " over the other's place";
        replay += drop + fmt::format("{} up 0\n", frame + 4);
        frame += 10; // the small size is back well before the next pick
        now = Play(replay, frame, extra);
        const json& dropped = now["stage"]["blocks"][i];
        ASSERT_EQ(dropped["mode"], "eMODE_STOP") << "block " << i << " waits again";
        if (!fingerTray) {
            EXPECT_EQ(dropped["pos"][0], target.x) << "block " << i << " stays where it was let go";
            EXPECT_EQ(dropped["pos"][1], target.y) << "block " << i << " stays where it was let go";
        }
    }
    const std::vector<float> hidden = HiddenShares(now);
    const float most = *std::max_element(hidden.begin(), hidden.end());
    RecordProperty("mostHidden", fmt::format("{:.3f}", most));
    if (fingerTray) {
        EXPECT_LE(most, 0.1f) << "no waiting block more than a tenth hidden";
    } else {
        EXPECT_GT(most, 0.9f) << "the old drop lays one block over the other";
    }
}

INSTANTIATE_TEST_SUITE_P(Setting, TrayDropReplay, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FingerTray" : "PlainDrop"; });
