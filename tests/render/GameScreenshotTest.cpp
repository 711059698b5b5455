// The real scenes drawn headless through the software renderer, checked by
// what a player has to see: colours and ink where things stand, not golden
// images. A failing test leaves its shots in the temporary folder for review;
// with BALLAST_UPDATE_SCREENSHOTS=1 the README pictures in docs/screenshots
// are rewritten too.
#include "content/Content.h"
#include "content/art/Art.h"
#include "content/art/ResultBackdrop.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/Random.h"
#include "engine/picture/Texture.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UI.h"
#include "engine/sound/Sound.h"
#include "game/flow/ResultControl.h"
#include "game/stage/StageControl.h"
#include "game/stage/StagePause.h"
#include "game/stage/blockbase.h"
#include "lib/presentation/AnimEndCount.h"
#include "lib/presentation/CreateRenderTexture.h"
#include "tests/flow/FlowFixture.h"
#include "tests/render/ColourVision.h"
#include "tests/render/RenderFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <glm/geometric.hpp>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using render_test::Rgba;
using render_test::Unpack;

struct ScreenBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // pixels, x1 and y1 excluded
};

ScreenBox BoxOf(const engine::GameObjectRef& uiObject) {
    float x = 0, y = 0, w = 0, h = 0;
    uiObject->GetComponent<engine::UIRect>()->ScreenRect(x, y, w, h);
    return {int(x), int(y), int(x + w), int(y + h)};
}

int Brightness(Rgba p) {
    return (p.r + p.g + p.b) / 3;
}
bool IsBlack(Rgba p) {
    return p.r < 8 && p.g < 8 && p.b < 8;
}

bool Close(Rgba a, Rgba b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A sprite's texel at (u, v) in 0..1 (v up), tinted as its renderer draws it.
Rgba TintedTexel(const engine::Sprite& sprite, glm::vec2 uv, engine::Color tint) {
    const engine::Texture& t = *sprite.texture;
    const Rgba p = Unpack(t.Get(int(uv.x * float(t.width - 1)), int(uv.y * float(t.height - 1))));
    return {int(float(p.r) * tint.r + 0.5f), int(float(p.g) * tint.g + 0.5f), int(float(p.b) * tint.b + 0.5f),
            p.a};
}

class GameScreenshot : public ::testing::Test {
  protected:
    void Open(int width = 750, int height = 1334) {
        backend = std::make_unique<engine::SdlBackend>(
            engine::BackendOptions{.headless = true, .width = width, .height = height});
        ASSERT_TRUE(backend->ok()) << backend->error();
        backend->PumpEvents(tw.world); // the world takes the surface's size
        tw.world.onRender = [this](engine::World& w) { backend->Render(w); };
        tw.world.onRenderCamera = [this](engine::World& w, engine::Camera& c) {
            backend->RenderCamera(w, c);
        };
        content::RegisterScenes(tw.world);
    }

    // Grabs the last frame and writes it as `name`.png for reviewers, and as
    // docs/screenshots/`readme`.png when the README pictures are being renewed.
    void Capture(const std::string& name, const std::string& readme = "") {
        std::string why;
        ASSERT_TRUE(backend->CaptureFrame(frame, why)) << why;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string folder = std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name();
        for (char& c : folder)
            if (c == '/') c = '_';
        const auto dir = std::filesystem::temp_directory_path() / "ballast_screenshots" / folder;
        // Another test process may remove the shared parent, found empty, between its
        // making and ours (see TearDown): make it again.
        std::error_code ec;
        for (int tries = 0; tries < 5 && !std::filesystem::is_directory(dir); ++tries)
            std::filesystem::create_directories(dir, ec);
        ASSERT_TRUE(std::filesystem::is_directory(dir)) << "cannot make " << dir << ": " << ec.message();
        shotDir_ = dir;
        const auto path = dir / (name + ".png");
        ASSERT_TRUE(backend->SaveScreenshot(path.string(), why)) << why;
        RecordProperty(name, path.string());
        const char* update = std::getenv("BALLAST_UPDATE_SCREENSHOTS");
        if (!readme.empty() && update && std::string(update) == "1") {
            const auto docs = std::filesystem::path(BALLAST_SOURCE_DIR) / "docs" / "screenshots";
            std::filesystem::create_directories(docs);
            ASSERT_TRUE(backend->SaveScreenshot((docs / (readme + ".png")).string(), why)) << why;
        }
    }

    // The shots are kept for review when the test fails; a passing test leaves
    // nothing in the temporary folder.
    void TearDown() override {
        if (shotDir_.empty() || HasFailure()) return;
        std::error_code ec;
        std::filesystem::remove_all(shotDir_, ec);
        std::filesystem::remove(shotDir_.parent_path(), ec); // only once it is empty
    }

    Rgba At(int x, int y) const { return Unpack(frame.Get(x, y)); }
    Rgba AtWorld(glm::vec2 world) const {
        const glm::vec3 s = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
        return At(int(s.x), int(s.y));
    }
    glm::vec2 Screen(glm::vec2 world) const {
        const glm::vec3 s = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }

    // Pixels inside `box` that satisfy `ink`.
    int Ink(const ScreenBox& box, const std::function<bool(Rgba)>& ink) const {
        int n = 0;
        for (int y = std::max(box.y0, 0); y < std::min(box.y1, frame.height); ++y)
            for (int x = std::max(box.x0, 0); x < std::min(box.x1, frame.width); ++x)
                n += ink(At(x, y));
        return n;
    }
    // Text ink: pixels clearly brighter than the dark background behind the label.
    int BrightInk(const ScreenBox& box, int above = 60) const {
        return Ink(box, [above](Rgba p) { return Brightness(p) > 40 + above; });
    }
    static int Area(const ScreenBox& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }

    StageControl* Stage() const { return engine::World::current().FindObjectOfType<StageControl>(); }

    // Opens the stage and touches the start panel, as a player does.
    void StartStage() {
        tw.world.LoadSceneAsync("Stage02");
        for (int i = 0; i < 20 && !(Stage() && Stage()->m_ActiveStartMessage); ++i)
            tw.Frame();
        ASSERT_TRUE(Stage() && Stage()->m_ActiveStartMessage);
        tw.world.Send("StageControl", "TouchStartPanel");
        tw.Frame(2);
        ASSERT_TRUE(Stage()->m_Init);
    }

    // Stage `number` (from 1) from the title, with the spawn draw of seed 1, started by a touch.
    void StartStageNumber(int number) {
        tw.world.LoadSceneAsync("Title");
        for (int i = 0; i < 10 && !(GameManager::isInstance() && GameManager::Instance()->Initialize()); ++i)
            tw.Frame();
        ASSERT_TRUE(GameManager::isInstance() && GameManager::Instance()->Initialize());
        GameManager::Instance()->GlobalParamTable(GameManager::STAGE_NUMBER, std::int32_t(number - 1));
        engine::Random::InitState(1);
        ASSERT_NO_FATAL_FAILURE(StartStage());
    }

    // Drags the spawned block `entry` so that its root lands on `root` and waits until it rests.
    blockbase& DropAt(int entry, glm::vec2 root) {
        blockbase& touched = *Stage()->m_BornObjects.at(std::size_t(entry)).m_Scr;
        // Where its first cell is drawn: a waiting block is drawn small about its pivot.
        const glm::vec3 cell = touched.m_BaseFrame->transform().position();
        tw.Down(1, Screen({cell.x, cell.y}));
        tw.Frame();
        EXPECT_TRUE(Stage()->getscr) << "the block is picked";
        blockbase& held = *Stage()->getscr;
        tw.Move(1, Screen(root + glm::vec2(0.5f, 0.5f)));
        tw.Frame();
        tw.Up(1, Screen(root + glm::vec2(0.5f, 0.5f)));
        tw.Frame();
        for (int i = 0; i < 200 && !held.m_Stoping; ++i)
            tw.Frame();
        EXPECT_TRUE(held.m_Stoping) << "the block came to rest";
        return held;
    }

    // The body colour of a block's cells: the cell picture's texel left of
    // the digit, tinted by the block's colour.
    static Rgba BodyColour(blockbase& block) {
        const engine::SpriteRenderer* base = block.m_BaseFrame->GetComponent<engine::SpriteRenderer>();
        return TintedTexel(*base->sprite, {0.2f, 0.5f}, base->color);
    }

    // True when every cell picture of `block` shows the block's body colour on the screen.
    ::testing::AssertionResult CellsShowTheirColour(blockbase& block) const {
        const engine::SpriteRenderer* base = block.m_BaseFrame->GetComponent<engine::SpriteRenderer>();
        const Rgba body = BodyColour(block);
        int cells = 0;
        for (const engine::Ref<engine::SpriteRenderer>& r : block.m_SpriteRenderers) {
            if (!r || r->sprite != base->sprite) continue; // highlight, markers and hint
            ++cells;
            const float cellSize = r->transform().lossyScale().x;
            const glm::vec3 c = r->transform().position();
            const Rgba got = AtWorld({c.x - 0.3f * cellSize, c.y});
            if (!Close(got, body, 16))
                return ::testing::AssertionFailure()
                       << "cell at (" << c.x << ", " << c.y << ") shows " << got.r << "," << got.g << ","
                       << got.b << ", the block's body is " << body.r << "," << body.g << "," << body.b;
        }
        if (cells == 0) return ::testing::AssertionFailure() << "the block has no cell pictures";
        return ::testing::AssertionSuccess();
    }

    // How many of `block`'s cell pictures show the block's body colour, and how many it has.
    std::pair<int, int> CellsShowingTheirColour(blockbase& block) const {
        const engine::SpriteRenderer* base = block.m_BaseFrame->GetComponent<engine::SpriteRenderer>();
        const Rgba body = BodyColour(block);
        int cells = 0, showing = 0;
        for (const engine::Ref<engine::SpriteRenderer>& r : block.m_SpriteRenderers) {
            if (!r || r->sprite != base->sprite || !r->gameObject().activeInHierarchy()) continue;
            ++cells;
            const glm::vec3 c = r->transform().position();
            showing += Close(AtWorld({c.x - 0.3f * r->transform().lossyScale().x, c.y}), body, 16);
        }
        return {showing, cells};
    }

    engine::testing::TestWorld tw;
    std::unique_ptr<engine::SdlBackend> backend;
    engine::Texture frame;
    std::filesystem::path shotDir_; // where this test's shots went
};

TEST_F(GameScreenshot, TitleShowsItsNameHighAndTheStartPromptLow) {
    Open();
    tw.world.LoadSceneAsync("Title");
    tw.Frame(30);
    Capture("title", "title");

    const engine::Color gold = engine::Color::RGBA8(255, 210, 92);
    const ScreenBox title = BoxOf(engine::Find("TitleText"));
    EXPECT_GT(title.y0, frame.height * 2 / 3) << "the name stands in the upper third";
    const int titleInk = Ink(title, [gold](Rgba p) { return render_test::Near(p, gold, 12); });
    EXPECT_GT(titleInk, Area(title) / 8) << "the name is drawn in its gold";

    const ScreenBox prompt = BoxOf(engine::Find("TapToStartText"));
    EXPECT_LT(prompt.y1, frame.height / 3) << "the prompt stands in the lower third";
    EXPECT_GT(BrightInk(prompt), Area(prompt) / 20) << "the prompt's letters are drawn";
    // Between the two lines of text the pile of blocks is shown, not the bare background.
    const ScreenBox pile = BoxOf(engine::Find("PileBoard"));
    EXPECT_GT(Ink(pile, [](Rgba p) { return std::max({p.r, p.g, p.b}) > 150; }), Area(pile) / 4);
}

TEST_F(GameScreenshot, SketchShowsTheCutOutShapeOnItsBoardWithThePinAndStar) {
    Open();
    tw.world.LoadSceneAsync("Sketch");
    tw.Frame(5);
    // A finger draws a diamond on the paper, then CUT.
    const glm::vec2 corners[] = {{0, -1.5f}, {2, 0.9f}, {0, 3.3f}, {-2, 0.9f}, {0, -1.5f}};
    tw.Down(0, Screen(corners[0]));
    tw.Frame();
    for (glm::vec2 c : corners) {
        tw.Move(0, Screen(c));
        tw.Frame();
    }
    tw.Up(0);
    tw.Frame();
    tw.world.Send("DrawPlane", "OnClickCut");
    tw.Frame(4);
    Capture("sketch", "sketch");

    const Rgba inside = AtWorld({0.8f, 0.9f}), outside = AtWorld({-2.6f, 3.4f});
    EXPECT_GT(std::min({inside.r, inside.g, inside.b}), 245) << "the shape keeps the white paper";
    EXPECT_LT(outside.r, 120) << "outside it the board shows through";
    EXPECT_GT(outside.b, outside.r);
    const Rgba pin = AtWorld({0.0f, 0.9f + 0.27f}); // the pin's ring, over the middle of the paper
    EXPECT_GT(pin.b, 200);
    EXPECT_LT(pin.r, 120);
    const ScreenBox title = BoxOf(engine::Find("SketchTitle"));
    EXPECT_GT(BrightInk(title), Area(title) / 10) << "the scene's name is drawn";
}

TEST_F(GameScreenshot, StageInPlayShowsRestingAndSpawnedBlocksScoreAndClock) {
    Open();
    ASSERT_NO_FATAL_FAILURE(StartStage());
    blockbase& placed = DropAt(0, {2, 5}); // a five-cell bar held by its middle: cells 0 to 4
    ASSERT_TRUE(placed.m_Stoping);
    ASSERT_EQ(Stage()->m_BoxHit[0].xdata[0], placed.m_EntryIndex) << "it rests on the bottom row";
    tw.Frame();
    Capture("stage", "stage");

    EXPECT_TRUE(CellsShowTheirColour(placed)) << "the resting block on the board";
    const Rgba body = BodyColour(placed);
    for (int x = 5; x < 10; ++x)
        EXPECT_FALSE(Close(AtWorld({x + 0.2f, 0.5f}), body, 16))
            << "cell " << x << " of the bottom row stays empty";

    blockbase& waiting = *Stage()->m_BornObjects.at(std::size_t(1 - placed.m_EntryIndex)).m_Scr;
    EXPECT_GT(waiting.m_BaseFrame->transform().position().y, 10.5f)
        << "the other block waits in the spawn area";
    EXPECT_TRUE(CellsShowTheirColour(waiting)) << "the block in the spawn area";

    const ScreenBox score = BoxOf(Stage()->m_Point->gameObjectRef());
    const engine::Color scoreColour = Stage()->m_Point->color;
    EXPECT_GT(Ink(score, [scoreColour](Rgba p) { return render_test::Near(p, scoreColour, 12); }),
              Area(score) / 30)
        << "the score label '" << Stage()->m_Point->text << "' is drawn";
    const ScreenBox clock = BoxOf(Stage()->m_ProgressText->gameObjectRef());
    EXPECT_GT(BrightInk(clock, 150), Area(clock) / 20)
        << "the clock '" << Stage()->m_ProgressText->text << "' is drawn";
}

TEST_F(GameScreenshot, PausePanelDimsTheStageAndOffersResumeRetryAndTitle) {
    Open();
    ASSERT_NO_FATAL_FAILURE(StartStage());
    Capture("stage_buttons");
    auto orange = [](Rgba p) { return p.r > 200 && p.g > 100 && p.g < 210 && p.b < 120; };
    auto ink = [](Rgba p) { return std::max({p.r, p.g, p.b}) < 70; };
    for (const char* name : {"PauseButton", "SpeakerButton"}) {
        const ScreenBox b = BoxOf(engine::Find(name));
        EXPECT_GE(b.x1 - b.x0, 85) << name << " is a fingertip wide on a phone";
        EXPECT_GT(Ink(b, orange), Area(b) / 3) << name << " is drawn as a button";
        EXPECT_GT(Ink(b, ink), Area(b) / 20) << name << " shows its icon";
    }
    const ScreenBox status = BoxOf(engine::Find("StatusStageText"));
    const int statusBefore = BrightInk(status);

    tw.world.Send("StageControl", "OnClickPause");
    tw.Frame();
    Capture("pause", "pause");
    for (const char* name : {"ResumeButton", "PauseRetryButton", "PauseTitleButton"}) {
        const ScreenBox b = BoxOf(engine::Find(name));
        EXPECT_GT(Ink(b, orange), Area(b) / 3) << name << " is drawn";
    }
    const ScreenBox reason = BoxOf(engine::Find("PauseReasonText"));
    EXPECT_GT(BrightInk(reason), Area(reason) / 40) << "the panel says PAUSED";
    EXPECT_LT(BrightInk(status), statusBefore / 2) << "the stage behind is dimmed";

    tw.world.Send("StageControl", "PauseForLandscape");
    tw.Frame();
    Capture("pause_landscape", "pause_landscape");
    const ScreenBox why = BoxOf(engine::Find("PauseReasonText"));
    EXPECT_GT(BrightInk(why), Area(why) / 40) << "the panel says why";
    const StagePause* pause = engine::World::current().FindObjectOfType<StagePause>();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->m_ResumeButton->activeInHierarchy()) << "no RESUME while the phone lies sideways";
    ASSERT_EQ(pause->m_UprightOnly.size(), 2u) << "RETRY and TITLE";
    for (const engine::GameObjectRef& b : pause->m_UprightOnly)
        EXPECT_FALSE(b->activeInHierarchy()) << b->name << " would do nothing sideways";
    // The reason's letters keep clear of the card's edges.
    const ScreenBox card = BoxOf(engine::Find("PauseCardInner"));
    int left = frame.width, right = 0;
    for (int y = why.y0; y < why.y1; ++y)
        for (int x = card.x0; x < card.x1; ++x)
            if (Brightness(At(x, y)) > 140) left = std::min(left, x), right = std::max(right, x);
    ASSERT_LT(left, right) << "the reason is drawn";
    const int margin = (card.x1 - card.x0) / 20;
    EXPECT_GE(left - card.x0, margin) << "left of the reason";
    EXPECT_GE(card.x1 - 1 - right, margin) << "right of the reason";
}

TEST_F(GameScreenshot, SpeakerButtonShowsWhetherTheSoundIsOn) {
    Open();
    tw.world.LoadSceneAsync("Title");
    tw.Frame(3);
    const ScreenBox b = BoxOf(engine::Find("SpeakerButton"));
    auto ink = [](Rgba p) { return std::max({p.r, p.g, p.b}) < 70; };
    Capture("speaker_on");
    const int on = Ink(b, ink);
    engine::Sound::SetMuted(true);
    tw.Frame();
    Capture("speaker_off", "title_muted");
    const int off = Ink(b, ink);
    engine::Sound::SetMuted(false);
    EXPECT_GT(on, 0);
    EXPECT_GT(off, 0);
    EXPECT_NE(on, off) << "the muted icon is drawn differently";
}

class TrayScreenshot : public GameScreenshot, public ::testing::WithParamInterface<int> {};

// The start of a stage with seed 1, the start panel dismissed: every waiting
// block lies in the tray with most of its cells in sight.
TEST_P(TrayScreenshot, EveryWaitingBlockCanBeSeenAtTheStart) {
    const int number = GetParam();
    Open();
    ASSERT_NO_FATAL_FAILURE(StartStageNumber(number));
    tw.Frame();
    const std::string name = fmt::format("tray_stage{:02}", number);
    Capture(name, name);
    for (const auto& record : Stage()->m_BornObjects) {
        const auto [showing, cells] = CellsShowingTheirColour(*record.m_Scr);
        EXPECT_GT(2 * showing, cells)
            << record.m_Node->name << ": " << showing << " of " << cells << " cells in sight";
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, TrayScreenshot, ::testing::Values(1, 5, 10));

// A waiting cell as a player sees it: kGrid x kGrid samples across its middle.
constexpr int kGrid = 20;
using CellShot = std::array<colour_vision::Rgb, kGrid * kGrid>;

// The five weights told apart without their colours: one waiting cell of each weight is
// taken from the tray's screenshot (stage 6 holds weights 1 to 3, stage 9 weights 3 to 5)
// and seen through each colour-vision deficiency. Cell against cell, sample by sample,
// every pair of weights must stay plainly apart; the figures are printed for the record.
TEST_F(GameScreenshot, WaitingBlocksOfTheFiveWeightsStayApartForColourBlindPlayers) {
    Open();
    std::map<char, CellShot> shots;
    for (const int number : {6, 9}) {
        ASSERT_NO_FATAL_FAILURE(StartStageNumber(number));
        tw.Frame();
        std::string why;
        ASSERT_TRUE(backend->CaptureFrame(frame, why)) << why;
        if (number == 9) Capture("weights_stage09", "weights_stage09");
        // Per weight, the cell least hidden by the blocks around it.
        std::map<char, int> best;
        for (const auto& record : Stage()->m_BornObjects) {
            blockbase& block = *record.m_Scr;
            const char weight = block.m_Weight.empty() ? 0 : block.m_Weight[0];
            const engine::SpriteRenderer* base = block.m_BaseFrame->GetComponent<engine::SpriteRenderer>();
            const Rgba body = BodyColour(block);
            for (const engine::Ref<engine::SpriteRenderer>& r : block.m_SpriteRenderers) {
                if (!r || r->sprite != base->sprite || !r->gameObject().activeInHierarchy()) continue;
                const float size = r->transform().lossyScale().x;
                const glm::vec3 c = r->transform().position();
                CellShot shot{};
                int body_ = 0;
                for (int j = 0; j < kGrid; ++j)
                    for (int i = 0; i < kGrid; ++i) {
                        const float u = (float(i) + 0.5f) / kGrid - 0.5f,
                                    v = (float(j) + 0.5f) / kGrid - 0.5f;
                        const Rgba p = AtWorld({c.x + 0.9f * size * u, c.y + 0.9f * size * v});
                        shot[std::size_t(j * kGrid + i)] = {float(p.r), float(p.g), float(p.b)};
                        body_ += Close(p, body, 24);
                    }
                if (!best.contains(weight) || body_ > best[weight])
                    best[weight] = body_, shots[weight] = shot;
            }
        }
    }
    ASSERT_EQ(shots.size(), 5u) << "a waiting cell of each weight";

    for (const colour_vision::Deficiency& d : colour_vision::kDeficiencies) {
        float closest = 1e9f;
        std::string table;
        for (auto a = shots.begin(); a != shots.end(); ++a)
            for (auto b = std::next(a); b != shots.end(); ++b) {
                float sum = 0;
                colour_vision::Rgb meanA{}, meanB{};
                for (std::size_t k = 0; k < a->second.size(); ++k) {
                    const colour_vision::Rgb sa = colour_vision::Simulate(a->second[k], d.m);
                    const colour_vision::Rgb sb = colour_vision::Simulate(b->second[k], d.m);
                    sum += colour_vision::Difference(sa, sb);
                    for (std::size_t c = 0; c < 3; ++c)
                        meanA[c] += sa[c] / float(a->second.size()),
                            meanB[c] += sb[c] / float(b->second.size());
                }
                const float apart = sum / float(a->second.size());
                closest = std::min(closest, apart);
                table += fmt::format(" {}-{}: {:.0f} ({:.0f})", a->first, b->first, apart,
                                     colour_vision::Difference(meanA, meanB));
            }
        std::printf("%s, weight against weight, cell difference (mean colours' difference):%s\n", d.name,
                    table.c_str());
        EXPECT_GT(closest, 20) << d.name << ":" << table;
    }
}

// Every button a finger can reach on a 360 x 640 CSS pixel phone (at a pixel ratio of
// 2) is at least 44 CSS pixels each way: the title, the stage and its pause panel, Sketch.
TEST_F(GameScreenshot, EveryTargetIsFingerSizedOnTheSmallestPhone) {
    constexpr int kRatio = 2, kFinger = 44 * kRatio;
    Open(360 * kRatio, 640 * kRatio);
    const auto checkButtons = [&](const std::string& screen) {
        int seen = 0;
        for (engine::UIButton* b : engine::World::current().FindObjectsOfType<engine::UIButton>()) {
            if (!b->interactable || !b->gameObject().activeInHierarchy()) continue;
            float x = 0, y = 0, w = 0, h = 0;
            b->gameObject().GetComponent<engine::UIRect>()->ScreenRect(x, y, w, h);
            EXPECT_GE(std::abs(w), kFinger) << screen << ": " << b->gameObject().name << " is narrow";
            EXPECT_GE(std::abs(h), kFinger) << screen << ": " << b->gameObject().name << " is low";
            ++seen;
        }
        EXPECT_GT(seen, 0) << screen;
    };
    tw.world.LoadSceneAsync("Title");
    tw.Frame(5);
    checkButtons("title");
    ASSERT_NO_FATAL_FAILURE(StartStage());
    checkButtons("stage");
    tw.world.Send("StageControl", "OnClickPause");
    tw.Frame();
    checkButtons("pause panel");
    tw.world.Send("StageControl", "OnClickResume");
    tw.Frame();
    Stage()->m_TimeUpButton->SetActive(true); // RETRY, NEXT and SHARE under TIME UP
    tw.Frame();
    checkButtons("time up");
    tw.world.LoadSceneAsync("Result");
    tw.Frame(5);
    checkButtons("result");
    tw.world.LoadSceneAsync("Sketch");
    tw.Frame(5);
    checkButtons("sketch");
}

// A row's "+10" flies over the ALL PLACED banner, never under it, and reads there: its
// gold chip with dark points stands out of the banner's gold letters on dark.
TEST_F(GameScreenshot, PointsFlyOverTheBannerAndReadThere) {
    Open();
    ASSERT_NO_FATAL_FAILURE(StartStage());
    Stage()->m_AllInBugMesg->SetActive(true);
    Stage()->CreateMoviePoint({5, 0.5f, 0}, 10);
    const ScreenBox banner = BoxOf(Stage()->m_AllInBugMesg);
    const auto overlaps = [&](const ScreenBox& b) {
        return b.x0 < banner.x1 && banner.x0 < b.x1 && b.y0 < banner.y1 && banner.y0 < b.y1;
    };
    engine::GameObjectRef label;
    for (int i = 0; i < 90; ++i) {
        tw.Frame();
        label = engine::Find("MovingPoint");
        ASSERT_TRUE(label) << "the label flies until it reaches the score";
        if (overlaps(BoxOf(label)) && BoxOf(label).y0 > banner.y0) break;
    }
    ASSERT_TRUE(overlaps(BoxOf(label))) << "the label's path crosses the banner";
    std::string why;
    ASSERT_TRUE(backend->CaptureFrame(frame, why)) << why;
    Capture("points_over_banner", "points_over_banner");
    const ScreenBox b = BoxOf(label);
    const engine::Color chip = engine::Color::RGBA8(255, 210, 92);
    const int chipInk = Ink(b, [chip](Rgba p) { return render_test::Near(p, chip, 16); });
    const int dark = Ink(b, [](Rgba p) { return Brightness(p) < 50; });
    EXPECT_GT(chipInk, Area(b) / 3) << "the chip is drawn over the banner";
    EXPECT_GT(dark, Area(b) / 12) << "the points are drawn on the chip";
}

struct RankCase {
    std::int32_t timeBonus, stageBonus;
    int rank; // the medal the total earns
};

void PrintTo(const RankCase& c, std::ostream* os) {
    *os << "total " << 100 + c.timeBonus + c.stageBonus;
}

class ResultScreenshot : public GameScreenshot, public ::testing::WithParamInterface<RankCase> {};

TEST_P(ResultScreenshot, ShowsTheMedalOfTheRankEarned) {
    const RankCase c = GetParam();
    Open();
    tw.world.LoadSceneAsync("Title");
    for (int i = 0; i < 20 && !(GameManager::Instance() && GameManager::Instance()->Initialize()); ++i)
        tw.Frame();
    GameManager* gm = GameManager::Instance();
    ASSERT_TRUE(gm && gm->Initialize());
    gm->GlobalParamTable(GameManager::STAGE_NUMBER, 3);
    gm->GlobalParamTable(GameManager::CLEAR_TIME_PERS, c.timeBonus);
    gm->GlobalParamTable(GameManager::STAGE_BOUNUS_POINT, c.stageBonus);
    ASSERT_TRUE(gm->ChangeRequestNextStage("Result"));
    for (int i = 0; i < 20 && tw.world.activeSceneName() != "Result"; ++i)
        tw.Frame();
    tw.Frame(30);
    const std::string total = std::to_string(100 + c.timeBonus + c.stageBonus);
    Capture("result_total" + total, c.rank == 2 ? "result" : ""); // the README shows the gold medal

    const ResultControl* result = engine::Find("Result")->GetComponent<ResultControl>();
    ASSERT_EQ(result->m_TotalBug.size(), 3u);
    ASSERT_TRUE(result->m_TotalBug[std::size_t(c.rank)]->activeSelf());
    // The medal's outer rim, at the bottom and both lower sides: each rank's
    // metal differs, so the colour there tells which medal is shown.
    const ScreenBox medal = BoxOf(result->m_TotalBug[std::size_t(c.rank)]);
    for (glm::vec2 uv : {glm::vec2{0.5f, 0.103f}, glm::vec2{0.27f, 0.197f}, glm::vec2{0.73f, 0.197f}}) {
        const Rgba got = At(medal.x0 + int(uv.x * float(medal.x1 - medal.x0)),
                            medal.y0 + int(uv.y * float(medal.y1 - medal.y0)));
        for (int rank = 0; rank < 3; ++rank) {
            const Rgba metal =
                TintedTexel(*content::ArtSprite("rank_" + std::to_string(rank)), uv, engine::Color{});
            EXPECT_EQ(Close(got, metal, 10), rank == c.rank)
                << "rank " << rank << " at (" << uv.x << ", " << uv.y << "): screen " << got.r << "," << got.g
                << "," << got.b << ", medal " << metal.r << "," << metal.g << "," << metal.b;
        }
    }
    const ScreenBox totalBox = BoxOf(result->m_TotalText->gameObjectRef());
    EXPECT_GT(BrightInk(totalBox, 100), Area(totalBox) / 30)
        << "the total '" << result->m_TotalText->text << "' is drawn";
}

INSTANTIATE_TEST_SUITE_P(Totals, ResultScreenshot,
                         ::testing::Values(RankCase{0, 0, 0}, RankCase{30, 20, 1}, RankCase{80, 40, 2}),
                         [](const auto& info) {
                             return "Total" +
                                    std::to_string(100 + info.param.timeBonus + info.param.stageBonus);
                         });

TEST_F(GameScreenshot, ResultBackdropIsDrawnAtASixthOfTheScreenAndStretchedOverIt) {
    Open();
    tw.world.LoadSceneAsync("Result");
    tw.Frame(30);
    const auto* output = engine::Find("BackdropCanvas")->GetComponent<VaroLib::CreateRenderTexture>();
    ASSERT_TRUE(output && output->m_RenderTexture);
    EXPECT_EQ(output->m_RenderTexture->width, 750 / content::kBackdropDivScale);
    EXPECT_EQ(output->m_RenderTexture->height, 1334 / content::kBackdropDivScale);
    // The backdrop alone: every other canvas hidden.
    for (engine::Canvas* c : tw.world.FindObjectsOfType<engine::Canvas>())
        if (c->gameObject().name != "BackdropCanvas") c->gameObject().SetActive(false);
    // The cells are placed in the update step, before the animation moves the centre on.
    const glm::vec3 centre = engine::Find("BackdropCentre")->transform().position();
    tw.Frame();
    Capture("result_backdrop");

    // Each texel of the target is 6 pixels wide on the screen: along a row the
    // colour changes only where a texel ends.
    int changes = 0;
    for (int y = 0; y < frame.height; y += 7)
        for (int x = 1; x < frame.width; ++x) {
            const Rgba p = At(x, y), q = At(x - 1, y);
            if (p.r == q.r && p.g == q.g && p.b == q.b) continue;
            ++changes;
            ASSERT_EQ(x % 6, 0) << "colour changes inside a texel at " << x << ", " << y;
        }
    EXPECT_GT(changes, 100) << "the cells' edges and digits are seen";

    // The ring of cells follows the drifting centre; each cell shows where it stands.
    const engine::Camera* backdrop = engine::Find("BackdropCamera")->GetComponent<engine::Camera>();
    const engine::Color background = backdrop->backgroundColor;
    for (int i = 0; i < 6; ++i) {
        const glm::vec3 cell = engine::Find("BackdropCell" + std::to_string(i))->transform().position();
        EXPECT_NEAR(glm::length(glm::vec2(cell - centre)), 3.1f, 1e-3f) << "cell " << i;
        const glm::vec3 texel = backdrop->WorldToScreenPoint({cell.x - 0.5f, cell.y, 0}); // left of the digit
        const float sx = texel.x * 6, sy = texel.y * 1334.0f / float(output->m_RenderTexture->height);
        if (sx < 0 || sx >= 750 || sy < 0 || sy >= 1334) continue; // off the screen's edge
        EXPECT_FALSE(render_test::Near(At(int(sx), int(sy)), background, 10)) << "cell " << i << " is drawn";
    }
}

TEST_F(GameScreenshot, ResultBackdropCellsChangeTheirWeightAtTheEndOfEachDrift) {
    Open();
    tw.world.onRender = nullptr; // nothing to look at: only the counts
    tw.world.LoadSceneAsync("Result");
    tw.Frame(); // the scene comes, and the drift starts
    auto picture = [] {
        return engine::Find("BackdropCell0")->GetComponent<engine::SpriteRenderer>()->sprite->name;
    };
    const auto* ends = engine::Find("BackdropCentre")->GetComponent<VaroLib::AnimEndCount>();
    EXPECT_EQ(picture(), "1_frame");
    // A drift lasts 4 s: 240 frames.
    while (ends->m_LoopCount == 0 && tw.frame() < 300) {
        EXPECT_EQ(picture(), "1_frame");
        tw.Frame();
    }
    EXPECT_NEAR(tw.frame(), 240, 1);
    EXPECT_EQ(picture(), "2_frame") << "the frame the drift ends";
    tw.Frame(240 * 4);
    EXPECT_EQ(ends->m_LoopCount, 5);
    EXPECT_EQ(picture(), "1_frame") << "five weights, round and round";
}

TEST_F(GameScreenshot, WideScreenFitsTheStageAndFillsTheSidesWithItsBackdrop) {
    constexpr int kWidth = 1536, kHeight = 2048;
    Open(kWidth, kHeight);
    ASSERT_NO_FATAL_FAILURE(StartStage());
    tw.Frame();
    Capture("letterbox", "letterbox");

    // The camera's picture keeps the 750 x 1334 shape at the full height, centred.
    const engine::Camera& camera = *engine::Camera::main();
    const engine::Rect picture = camera.pixelRect();
    const float pictureWidth = kHeight * 750.0f / 1334.0f;
    EXPECT_NEAR(picture.width, pictureWidth, 4);
    EXPECT_NEAR(picture.x, (kWidth - pictureWidth) / 2, 2);
    EXPECT_NEAR(Screen({5, 5}).x, kWidth / 2.0f, 2) << "the board sits in the middle";

    // Beside it the scene's backdrop, under the start panel's dim cover like the picture's
    // own empty background, never bare black.
    const int bar = int(picture.x);
    const Rgba inside = At(bar + 4, kHeight / 2);
    for (int y = 0; y < kHeight; y += 97)
        for (const int x : {2, bar - 4, kWidth - bar + 3, kWidth - 3}) {
            EXPECT_FALSE(IsBlack(At(x, y))) << x << ", " << y;
            EXPECT_TRUE(Close(At(x, y), At(2, 2), 2)) << "one backdrop colour; " << x << ", " << y;
        }
    EXPECT_TRUE(Close(At(2, 2), inside, 3)) << "the picture's empty background goes on beyond it";

    // The labels stay inside the picture.
    for (const engine::GameObjectRef& label :
         {Stage()->m_Point->gameObjectRef(), Stage()->m_ProgressText->gameObjectRef()}) {
        const ScreenBox b = BoxOf(label);
        EXPECT_GE(b.x0, picture.x);
        EXPECT_LE(b.x1, picture.x + picture.width + 1);
        EXPECT_GT(BrightInk(b), Area(b) / 40) << label->name;
    }
}

struct ScreenCase {
    const char* name;
    int width, height; // pixels
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class WholeScreen : public GameScreenshot, public ::testing::WithParamInterface<ScreenCase> {};

// Every screen reaches every edge: no row or column of the shot is bare black, on tall
// phones, a tablet and a window wider than it is tall.
TEST_P(WholeScreen, EveryScreenFillsItToTheEdges) {
    const ScreenCase c = GetParam();
    Open(c.width, c.height);
    for (const char* scene : {"Title", "Stage02", "Result", "Sketch"}) {
        tw.world.LoadSceneAsync(scene);
        tw.Frame(30);
        std::string why;
        ASSERT_TRUE(backend->CaptureFrame(frame, why)) << why;
        int rows = 0, columns = 0;
        for (int y = 0; y < frame.height; ++y) {
            bool bare = true;
            for (int x = 0; x < frame.width && bare; ++x)
                bare = At(x, y).r == 0 && At(x, y).g == 0 && At(x, y).b == 0;
            rows += bare;
        }
        for (int x = 0; x < frame.width; ++x) {
            bool bare = true;
            for (int y = 0; y < frame.height && bare; ++y)
                bare = At(x, y).r == 0 && At(x, y).g == 0 && At(x, y).b == 0;
            columns += bare;
        }
        EXPECT_EQ(rows, 0) << scene << ": rows of bare black";
        EXPECT_EQ(columns, 0) << scene << ": columns of bare black";
        // The README shows a few: the stage on a tall phone, Sketch on the tablet, the
        // result in a wide window.
        const std::string shot = std::string(scene) + "_" + c.name;
        if (shot == "Stage02_phone390x844at3" || shot == "Sketch_tablet768x1024at2" ||
            shot == "Result_sideways1800x900")
            Capture(shot, "whole_screen_" + shot);
        else if (HasFailure())
            Capture(shot);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WholeScreen,
                         ::testing::Values(ScreenCase{"phone390x844at3", 1170, 2532},
                                           ScreenCase{"phone412x915at2_6", 1071, 2379},
                                           ScreenCase{"phone360x640at2", 720, 1280},
                                           ScreenCase{"tablet768x1024at2", 1536, 2048},
                                           ScreenCase{"sideways1800x900", 1800, 900}));

} // namespace
