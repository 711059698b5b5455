// A long headless run through the real scenes with a random player: fingers
// press on blocks and on empty places, drag over the board and the spawn
// area, turn held blocks with further fingers and let go. After every frame
// the board must agree with the blocks: no cell owned by two blocks, every
// recorded cell covered by the block recorded there, and no error line other
// than those the game writes by design.
#include "content/Content.h"
#include "content/StageData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SeedRange.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "game/flow/GameManager.h"
#include "game/stage/StageControl.h"
#include "game/stage/blockbase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fmt/format.h>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// BALLAST_RANDOM_PLAY=FRAMES[:SEEDS] runs a longer soak on demand, for example
// BALLAST_RANDOM_PLAY=1000000:7 or 100000:1-64 (each seed a world of its own,
// several at once); CI plays the default.
struct PlayLength {
    int frames = 100000;
    engine::SeedRange seeds{20261222, 20261225};
};

PlayLength FromEnvironment() {
    PlayLength p;
    const char* setting = std::getenv("BALLAST_RANDOM_PLAY");
    if (!setting || !*setting) return p;
    const std::string text = setting;
    const std::size_t colon = text.find(':');
    p.frames = std::stoi(text.substr(0, colon));
    if (colon == std::string::npos) return p;
    const std::string seeds = text.substr(colon + 1);
    std::string why;
    if (seeds.find('-') == std::string::npos)
        p.seeds.first = p.seeds.last = std::stoull(seeds);
    else if (const std::optional<engine::SeedRange> range = engine::ParseSeedRange(seeds, why))
        p.seeds = *range;
    else
        throw std::invalid_argument("BALLAST_RANDOM_PLAY: " + why);
    return p;
}
constexpr unsigned kJobs = 4; // worlds played at once
constexpr std::uint32_t kPlayerSeed = 4242;

// Error lines the game writes in normal play: a further finger lifted while a
// block is held, and the support query of a block resting in the top row.
bool ExpectedError(const std::string& text) {
    return text == "タッチをリムーブできなかった" || text == "Abort UpperCheck Y";
}

// A finger that is down, with the drag it still has to make.
struct Finger {
    int id = 0;
    glm::vec2 from{0, 0}; // world
    glm::vec2 to{0, 0};   // world
    int step = 0;
    int steps = 0;
};

// A further finger to lift in a later frame.
struct PendingUp {
    int id = 0;
    int frame = 0;
};

class RandomPlayer {
  public:
    explicit RandomPlayer(engine::testing::TestWorld& tw) : tw_(tw), rng_(kPlayerSeed) {}

    // Now and then a stage is played idly, blocks only moved about the spawn
    // area, so that its time runs out.
    void NewStage() { idle_ = Chance(0.1); }

    // Decides this frame's input, to be delivered in the next frame.
    void Act(StageControl& stage) {
        camera_ = stage.m_MainCamera;
        if (!camera_) return;
        LiftDueFingers();
        if (held_) {
            Drag(stage);
            return;
        }
        if (!Chance(0.15)) return;
        const double pick = Uniform(0, 1);
        if (pick < 0.70)
            PressOnBlock(stage, /*resting=*/false);
        else if (pick < 0.80)
            PressOnBlock(stage, /*resting=*/true);
        else if (pick < 0.93)
            PressAt(RandomWorldPoint());
        else
            PressTwoAtOnce(stage);
    }

    // A scene change takes every finger away.
    void Forget() {
        if (held_) tw_.Up(held_->id);
        held_.reset();
        for (const PendingUp& p : pendingUps_)
            tw_.Up(p.id);
        pendingUps_.clear();
    }

    std::mt19937& rng() { return rng_; }
    bool Chance(double p) { return Uniform(0, 1) < p; }

  private:
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    glm::vec2 Screen(glm::vec2 world) const {
        const glm::vec3 s = camera_->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }

    // Anywhere the stage camera shows, a little beyond the board on each side.
    glm::vec2 RandomWorldPoint() { return {float(Uniform(-2, 12)), float(Uniform(-2, 19))}; }
    // A root over the board, often low enough that the block lands on the board.
    glm::vec2 RandomBoardTarget() { return {float(Between(-2, 10)) + 0.5f, float(Between(0, 10)) + 0.5f}; }
    glm::vec2 RandomSpawnAreaPoint() { return {float(Uniform(0, 8)), float(Uniform(11, 15))}; }

    void PressOnBlock(StageControl& stage, bool resting) {
        std::vector<const blockbase*> choices;
        for (const StageControl::tObjectRecord& rec : stage.m_BornObjects) {
            const blockbase* b = rec.m_Scr.get();
            if (!b || b->m_HitCheckData.m_Positions.empty()) continue;
            const bool rests = b->m_Mode == eBlockJobMode::eMODE_FREEDOWN && b->m_Stoping;
            if (rests == resting) choices.push_back(b);
        }
        if (choices.empty()) {
            PressAt(RandomWorldPoint());
            return;
        }
        const blockbase& b = *choices[std::size_t(Between(0, int(choices.size()) - 1))];
        const auto& cells = b.m_HitCheckData.m_Positions;
        const engine::GameObjectRef& cell = cells[std::size_t(Between(0, int(cells.size()) - 1))];
        if (!cell) return;
        const glm::vec3 c = cell->transform().position();
        PressAt({c.x, c.y});
    }

    void PressAt(glm::vec2 world) {
        Finger f;
        f.id = nextId_++;
        f.from = world;
        // Mostly towards the board, sometimes around the spawn area or off to a side.
        f.to = idle_ ? RandomSpawnAreaPoint() : Chance(0.8) ? RandomBoardTarget() : RandomWorldPoint();
        f.steps = Between(1, 8);
        tw_.Down(f.id, Screen(world));
        held_ = f;
    }

    // Two fingers in one event pick nothing; they are lifted soon after.
    void PressTwoAtOnce(StageControl&) {
        const int a = nextId_++, b = nextId_++;
        tw_.world.System<engine::TouchManager>().Queue(
            engine::PointerPhase::Pressed,
            {{a, Screen(RandomWorldPoint())}, {b, Screen(RandomWorldPoint())}});
        const int due = tw_.frame() + Between(1, 4);
        pendingUps_.push_back({a, due});
        pendingUps_.push_back({b, due});
    }

    void Drag(StageControl& stage) {
        Finger& f = *held_;
        // Further fingers turn the held block; now and then two in one event.
        if (stage.m_TouchID == f.id && Chance(0.04)) {
            const int due = tw_.frame() + Between(1, 3);
            if (Chance(0.2)) {
                const int a = nextId_++, b = nextId_++;
                tw_.world.System<engine::TouchManager>().Queue(
                    engine::PointerPhase::Pressed,
                    {{a, Screen(RandomWorldPoint())}, {b, Screen(RandomWorldPoint())}});
                pendingUps_.push_back({a, due});
                pendingUps_.push_back({b, due});
            } else {
                const int a = nextId_++;
                tw_.Down(a, Screen(RandomWorldPoint()));
                pendingUps_.push_back({a, due});
            }
        }
        if (!Chance(0.6)) return;
        if (f.step < f.steps) {
            ++f.step;
            const float t = float(f.step) / float(f.steps);
            glm::vec2 p = f.from + (f.to - f.from) * t;
            p += glm::vec2(float(Uniform(-0.4, 0.4)), float(Uniform(-0.4, 0.4)));
            tw_.Move(f.id, Screen(p));
            return;
        }
        LiftHeld(f.to);
    }

    // Further fingers due at the same frame are lifted in one event.
    void LiftDueFingers() {
        std::vector<engine::Pointer> due;
        std::erase_if(pendingUps_, [&](const PendingUp& p) {
            if (p.frame > tw_.frame()) return false;
            due.push_back({p.id, {0, 0}});
            return true;
        });
        if (!due.empty()) tw_.world.System<engine::TouchManager>().Queue(engine::PointerPhase::Released, due);
    }

    // The holding finger lifted, now and then together with the further fingers.
    void LiftHeld(glm::vec2 world) {
        std::vector<engine::Pointer> lifted{{held_->id, Screen(world)}};
        if (Chance(0.3)) {
            for (const PendingUp& p : pendingUps_)
                lifted.push_back({p.id, {0, 0}});
            pendingUps_.clear();
        }
        tw_.world.System<engine::TouchManager>().Queue(engine::PointerPhase::Released, lifted);
        held_.reset();
    }

    engine::testing::TestWorld& tw_;
    std::mt19937 rng_;
    engine::Ref<engine::Camera> camera_;
    std::optional<Finger> held_;
    std::vector<PendingUp> pendingUps_;
    int nextId_ = 1;
    bool idle_ = false;
};

// The board cells a block covers, as (column, row) pairs within the board.
template <class Visit> void ForEachBoardCell(const StageControl& stage, const blockbase& b, Visit visit) {
    for (const engine::GameObjectRef& cell : b.m_HitCheckData.m_Positions) {
        if (!cell) continue;
        const glm::vec3 p = cell->transform().position();
        const std::int32_t x = stage.CalcIndexX(p.x), y = stage.CalcIndexY(p.y);
        if (x >= 0 && x < stage.tX_SIZE && y >= 0 && y < stage.tY_SIZE) visit(x, y);
    }
}

// Empty when the grid and the blocks agree, otherwise what is wrong.
std::string BoardFault(const StageControl& stage) {
    const std::int32_t w = stage.tX_SIZE, h = stage.tY_SIZE;
    if (std::int32_t(stage.m_BoxHit.size()) != h) return "the grid lost its rows";
    std::vector<std::int32_t> cover(std::size_t(w * h), -1);
    std::string fault;
    for (const StageControl::tObjectRecord& rec : stage.m_BornObjects) {
        const blockbase* b = rec.m_Scr.get();
        if (!b) continue;
        const bool recorded =
            b->m_Mode == eBlockJobMode::eMODE_FREEDOWN || b->m_Mode == eBlockJobMode::eMODE_TOUCHSTOP;
        if (!recorded) continue;
        ForEachBoardCell(stage, *b, [&](std::int32_t x, std::int32_t y) {
            std::int32_t& owner = cover[std::size_t(y * w + x)];
            if (owner != -1 && owner != b->m_EntryIndex && fault.empty())
                fault = "blocks " + std::to_string(owner) + " and " + std::to_string(b->m_EntryIndex) +
                        " both cover column " + std::to_string(x) + " row " + std::to_string(y);
            owner = b->m_EntryIndex;
        });
    }
    if (!fault.empty()) return fault;
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            const std::int32_t v = stage.m_BoxHit[std::size_t(y)].xdata[std::size_t(x)];
            if (v != -1 && cover[std::size_t(y * w + x)] != v)
                return "column " + std::to_string(x) + " row " + std::to_string(y) + " records block " +
                       std::to_string(v) + " but no cell of it lies there";
        }
    return {};
}

// Error lines written since the last call; the log is emptied now and then so
// that a long run keeps its memory small.
class ErrorWatch {
  public:
    std::string Unexpected() {
        const auto& lines = engine::Log::Lines();
        std::string found;
        for (std::size_t i = seen_; i < lines.size() && found.empty(); ++i)
            if (lines[i].level == engine::LogLevel::Error && !ExpectedError(lines[i].text))
                found = lines[i].text;
        seen_ = lines.size();
        if (seen_ > 4096) {
            engine::Log::Clear();
            seen_ = 0;
        }
        return found;
    }

  private:
    std::size_t seen_ = 0;
};

// Every block's state, for the failure message.
std::string BlockStates(const StageControl& stage) {
    std::string out;
    for (const StageControl::tObjectRecord& rec : stage.m_BornObjects) {
        const blockbase* b = rec.m_Scr.get();
        if (!b) continue;
        const glm::vec3 p = b->transform().position();
        out += "\n  block " + std::to_string(b->m_EntryIndex) + " mode " + std::to_string(int(b->m_Mode)) +
               (b->m_Stoping ? " resting" : "") + " root " + std::to_string(p.x) + "," + std::to_string(p.y) +
               " cells";
        for (const engine::GameObjectRef& cell : b->m_HitCheckData.m_Positions) {
            if (!cell) continue;
            const glm::vec3 c = cell->transform().position();
            out += " " + std::to_string(c.x) + "," + std::to_string(c.y);
        }
    }
    return out;
}

std::int32_t StageNumber() {
    GameManager* gm = GameManager::Instance();
    return gm ? ParamInt(gm->GlobalParamTable(GameManager::STAGE_NUMBER)) : -1;
}

// What one seed's play met; `fault` is the first thing found wrong, empty when none.
struct PlayReport {
    std::string fault;
    std::set<std::int32_t> stagesReached;
    int stagesStarted = 0, stagesEnded = 0, timeUps = 0;
};

PlayReport Play(std::uint64_t seed, int frames) {
    PlayReport report;
    engine::testing::TestWorld tw(seed);
    content::RegisterScenes(tw.world);
    tw.world.LoadSceneAsync("Title");
    RandomPlayer player(tw);
    ErrorWatch errors;

    engine::Ref<StageControl> stage;
    bool endCounted = false, timeUpCounted = false;

    for (int frame = 1; frame <= frames; ++frame) {
        tw.Frame();
        const std::string scene = tw.world.activeSceneName();

        if (const std::string e = errors.Unexpected(); !e.empty()) {
            report.fault = fmt::format("frame {} in {}: unexpected error line: {}", frame, scene, e);
            return report;
        }

        if (scene == "Title") {
            if (player.Chance(0.05)) tw.world.Send("Title", "OnClickScreen");
            continue;
        }
        if (scene == "Result") {
            if (player.Chance(0.05)) tw.world.Send("Result", "OnClickScreen");
            continue;
        }
        if (scene != "Stage02") continue;

        if (!stage) {
            player.Forget();
            StageControl* found = tw.world.FindObjectOfType<StageControl>();
            if (!found) continue;
            stage = engine::Ref<StageControl>(found);
            endCounted = timeUpCounted = false;
        }
        StageControl& s = *stage;
        if (const std::string fault = BoardFault(s); !fault.empty()) {
            report.fault =
                fmt::format("frame {}, stage {}: {}{}", frame, StageNumber(), fault, BlockStates(s));
            return report;
        }

        if (s.m_ActiveStartMessage && !s.m_Init) {
            if (player.Chance(0.1)) {
                report.stagesReached.insert(StageNumber());
                ++report.stagesStarted;
                player.NewStage();
                tw.world.Send("StageControl", "TouchStartPanel");
            }
            continue;
        }
        if (s.m_AllEndFlag && !endCounted) {
            endCounted = true;
            ++report.stagesEnded;
        }
        if (s.m_TimeUpFlag) {
            if (!timeUpCounted) {
                timeUpCounted = true;
                ++report.timeUps;
            }
            const engine::GameObjectRef buttons = s.m_TimeUpButton;
            if (buttons && buttons->activeSelf() && player.Chance(0.05))
                tw.world.Send("StageControl", player.Chance(0.75) ? "OnClickNextStage" : "OnClickRetry");
        }
        player.Act(s);
    }
    return report;
}

} // namespace

TEST(RandomPlay, HundredThousandFramesOfRandomTouchesKeepTheBoardConsistent) {
    const PlayLength length = FromEnvironment();
    RecordProperty("seeds", fmt::format("{}-{}", length.seeds.first, length.seeds.last));
    const std::vector<PlayReport> reports = engine::ForEachSeed(
        length.seeds, kJobs, [&length](std::uint64_t seed) { return Play(seed, length.frames); });
    int stagesStarted = 0, stagesEnded = 0;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const PlayReport& r = reports[i];
        const std::uint64_t seed = length.seeds.first + i;
        EXPECT_EQ(r.fault, "") << "seed " << seed;
        std::cout << "[ RandomPlay ] " << length.frames << " frames, seed " << seed << ": " << r.stagesStarted
                  << " stages started (" << r.stagesReached.size() << " different), " << r.stagesEnded
                  << " ended with every block at rest, " << r.timeUps << " timed up\n";
        EXPECT_GT(r.stagesEnded, 0) << "the random player lets stages end, seed " << seed;
        EXPECT_GT(r.timeUps, 0) << "the time-up buttons were used, seed " << seed;
        EXPECT_EQ(r.stagesReached.size(), content::LoadedStages().size())
            << "every stage was played, seed " << seed;
        stagesStarted += r.stagesStarted;
        stagesEnded += r.stagesEnded;
    }
    RecordProperty("stagesStarted", stagesStarted);
    RecordProperty("stagesEnded", stagesEnded);
}
