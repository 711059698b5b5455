// The stage scene: the 10 x 10 board low on the screen, the spawn area above
// it, the stage controller with its messages, score, clock and time bar, and
// the templates of the line effect, the free-area marker and the point label.
//
// World units: one board cell per unit, board cells x 0..10, y 0..10. The
// camera shows y -2.0..19.2, so the clock sits under the board and the stage
// name and score over the spawn area.
#include "content/Content.h"
#include "content/ShareButton.h"
#include "content/StageData.h"
#include "content/StageLayout.h"
#include "content/art/Art.h"
#include "content/ui/UiParts.h"
#include "engine/core/ReferenceScreen.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/stage/LandingShadow.h"
#include "game/stage/LineControl.h"
#include "game/stage/MovingPoint.h"
#include "game/stage/StageControl.h"
#include "game/stage/StagePause.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::GameObjectRef;
using engine::TextAlign;
using engine::World;

constexpr Color kPanel = Color::RGBA8(20, 26, 50, 245);
constexpr Color kHeadline = ui::palette::kHeadline;
constexpr Color kText = ui::palette::kText;
constexpr Color kSubtle = ui::palette::kSubtle;
constexpr Color kBarBack = Color::RGBA8(50, 58, 92);
constexpr Color kBarFill = Color::RGBA8(120, 220, 140);
constexpr Color kAlert = Color::RGBA8(255, 110, 90);

// Camera: centre and half height in world units.
constexpr glm::vec3 kCameraPos{5, 8.6f, -10};
constexpr float kHalfHeight = 10.6f;
// Canvas height of one world unit (the reference screen's height over 21.2 units).
constexpr float kUnit = float(engine::kReferenceHeight) / (2 * kHalfHeight);

// The canvas height, around its centre, of a world height.
constexpr float CanvasY(float worldY) {
    return (worldY - (kCameraPos.y - kHalfHeight)) * kUnit - 667.0f;
}

constexpr engine::Rect kBornArea{layout::kBornX, layout::kBornY, layout::kBornWidth, layout::kBornHeight};
// The tray behind them: every waiting block, at its small size, lies inside.
constexpr glm::vec2 kTrayCenter{5.0f, 14.85f};
constexpr glm::vec2 kTraySize{11.4f, 5.7f};

// Canvas position of the point the flying labels' arcs turn about.
constexpr glm::vec2 kPointArcOrigin{1625, 0};

engine::SpriteRenderer& Sprite(World& w, GameObjectRef parent, std::string name, glm::vec3 pos,
                               const std::string& art, glm::vec2 size, int order, Color color = Color{}) {
    GameObject& o = w.CreateObject(std::move(name), parent);
    o.transform().localPosition = pos;
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.sprite = ArtSprite(art);
    r.drawSize = size;
    r.sortingOrder = order;
    r.color = color;
    return r;
}

// A flash over two board rows: the top object is placed at the pair's lower
// row; the flash is its direct child and carries the LineControl, which its
// animation calls when it begins and when it is over.
engine::Template LineEffectTemplate() {
    return engine::Template{
        "LineEffect", [](World& w) -> GameObject& {
            GameObject& root = w.CreateObject("LineEffect");
            root.transform().localPosition = {5, 0, 0};
            auto& flash = Sprite(w, root.ref(), "LineFlash", {0, 1, 0}, "line_flash", {10, 2}, 9000);
            flash.gameObject().AddComponent<LineControl>();
            auto& anim = flash.gameObject().AddComponent<engine::Animator>();
            constexpr float kLength = 0.5f;
            engine::AnimationClip clip;
            clip.name = "line_flash";
            clip.length = kLength;
            clip.events = {{0, "EffectStart"}, {kLength, "EffectEnd"}};
            // Full strength for most of its time, swelling over the row, then fading:
            // the filled row reads clearly before it goes.
            clip.sample = [](GameObject& o, float t) {
                const float k = std::clamp(t / kLength, 0.0f, 1.0f);
                if (auto* r = o.GetComponent<engine::SpriteRenderer>())
                    r->color.a = k < 0.6f ? 1.0f : 1 - 0.75f * (k - 0.6f) / 0.4f;
                o.transform().localScale = {1, 0.85f + 0.35f * std::sin(std::min(k * 1.6f, 1.0f) * 1.5708f),
                                            1};
            };
            anim.clips.push_back(std::move(clip));
            anim.defaultState = "line_flash";
            return root;
        }};
}

engine::Template FreeAreaTemplate() {
    return engine::Template{"FreeArea", [](World& w) -> GameObject& {
                                GameObject& o = w.CreateObject("FreeArea");
                                auto& r = o.AddComponent<engine::SpriteRenderer>();
                                r.sprite = ArtSprite("free_area");
                                r.drawSize = {1, 1}; // scaled to the rectangle by the line check
                                r.sortingOrder = -50;
                                return o;
                            }};
}

engine::Template MovingPointTemplate() {
    return engine::Template{"MovingPoint", [](World& w) -> GameObject& {
                                GameObject& o = w.CreateObject("MovingPoint");
                                // "+10" and no more: labels from the board's edge stay on the screen.
                                o.AddComponent<engine::UIRect>().size = {120, 72};
                                // Dark points on a gold chip: they read over the board and over
                                // any banner they fly across, whose letters are gold on dark.
                                auto& plate = o.AddComponent<engine::UIImage>();
                                plate.color = kHeadline;
                                plate.cornerRadius = 30;
                                auto& text = o.AddComponent<engine::UIText>();
                                text.fontSize = 50;
                                text.color = Color::RGBA8(20, 24, 40);
                                text.bold = true;
                                o.AddComponent<MovingPoint>().PointText = engine::Ref<engine::UIText>(&text);
                                return o;
                            }};
}

engine::UIButton& Button(World& w, GameObjectRef parent, std::string name, glm::vec2 pos, std::string caption,
                         GameObjectRef target, const std::string& method) {
    engine::UIImage& bg =
        ui::Image(w, parent, std::move(name), pos, {270, 100}, Color{}, ArtSprite("button"));
    ui::Text(w, bg.gameObjectRef(), "Caption", {0, 4}, {270, 100}, std::move(caption),
             {.fontSize = 40, .color = kText, .bold = true, .outline = true});
    auto& button = bg.gameObject().AddComponent<engine::UIButton>();
    button.onClickMessages.push_back({target, method});
    return button;
}

// A banner over the board: a rimmed card, in the rim colour of its text.
GameObjectRef Message(World& w, GameObjectRef canvas, std::string name, std::string text, Color color) {
    constexpr glm::vec2 pos{0, 120}, size{660, 180};
    const Color rim{color.r * 0.7f, color.g * 0.7f, color.b * 0.7f, 1};
    engine::UIImage& card = ui::Image(w, canvas, std::move(name), pos, size, rim, nullptr, 30);
    ui::Image(w, card.gameObjectRef(), "Inner", {0, 0}, size - glm::vec2(10, 10), kPanel, nullptr, 26);
    ui::Text(w, card.gameObjectRef(), "Text", {0, 0}, {size.x - 20, 150}, std::move(text),
             {.fontSize = 68, .color = color, .bold = true, .outline = true});
    return card.gameObjectRef();
}

engine::Ref<engine::UIText> TextOf(const GameObjectRef& message) {
    return engine::Ref<engine::UIText>(message ? message->GetComponentInChildren<engine::UIText>() : nullptr);
}

// The pause panel over everything: a dim cover that takes every touch, and a
// card with the reason and the RESUME, RETRY and TITLE buttons.
void BuildPausePanel(World& w, GameObjectRef canvas, StagePause& pause) {
    const GameObjectRef target = pause.gameObjectRef();
    engine::UIImage& cover =
        ui::Image(w, canvas, "PausePanel", {0, 0}, ui::kCoverSize, Color::RGBA8(8, 10, 20, 190));
    cover.gameObject().AddComponent<engine::UIButton>().interactable = false; // nothing under it is touched
    constexpr glm::vec2 size{640, 600};
    engine::UIImage& card =
        ui::Image(w, cover.gameObjectRef(), "PauseCard", {0, 0}, size,
                  Color{kHeadline.r * 0.7f, kHeadline.g * 0.7f, kHeadline.b * 0.7f, 1}, nullptr, 30);
    engine::UIImage& inner = ui::Image(w, cover.gameObjectRef(), "PauseCardInner", {0, 0},
                                       size - glm::vec2(10, 10), kPanel, nullptr, 26);
    pause.m_Card = {card.gameObjectRef(), inner.gameObjectRef()};
    // The longest reason, "TURN THE PHONE UPRIGHT", keeps a margin inside the card.
    engine::UIText& reason =
        ui::Text(w, cover.gameObjectRef(), "PauseReasonText", {0, 200}, {540, 110}, "PAUSED",
                 {.fontSize = 34, .color = kHeadline, .bold = true, .outline = true});
    engine::UIButton& resume =
        Button(w, cover.gameObjectRef(), "ResumeButton", {0, 60}, "RESUME", target, "OnClickResume");
    engine::UIButton& retry =
        Button(w, cover.gameObjectRef(), "PauseRetryButton", {0, -70}, "RETRY", target, "OnClickPauseRetry");
    engine::UIButton& title =
        Button(w, cover.gameObjectRef(), "PauseTitleButton", {0, -200}, "TITLE", target, "OnClickPauseTitle");
    pause.m_PausePanel = cover.gameObjectRef();
    pause.m_ResumeButton = resume.gameObjectRef();
    pause.m_UprightOnly = {retry.gameObjectRef(), title.gameObjectRef()};
    pause.m_ReasonText = engine::Ref<engine::UIText>(&reason);
    cover.gameObject().SetActive(false);
}

} // namespace

void BuildStage02Scene(World& w) {
    auto& camera = ui::SceneCamera(w, kCameraPos, kHalfHeight);

    // The board and the spawn area behind the blocks.
    GameObject& field = w.CreateObject("Field");
    Sprite(w, field.ref(), "Board", {5, 5, 0}, "board", {10, 10}, -100);
    Sprite(w, field.ref(), "SpawnArea", {kTrayCenter, 0}, "spawn_panel", kTraySize, -100);
    GameObject& bornPos = w.CreateObject("BornPos");
    bornPos.transform().localPosition = {kBornArea.x + kBornArea.width / 2,
                                         kBornArea.y + kBornArea.height / 2, 0};

    GameObject& controller = w.CreateObject("StageControl");
    auto& stage = controller.AddComponent<StageControl>();
    const GameObjectRef target = controller.ref();

    GameObject& canvasObj = w.CreateObject("StageCanvas");
    canvasObj.AddComponent<engine::Canvas>();
    const GameObjectRef canvas = canvasObj.ref();

    // Status strip over the spawn area: stage name and score.
    const float topY = CanvasY(18.35f); // over the tray
    engine::UIText& status =
        ui::Text(w, canvas, "StatusStageText", {-10, topY}, {320, 70}, "STAGE 1",
                 {.fontSize = 44, .color = kSubtle, .align = TextAlign::Left, .bold = true});
    engine::UIText& point =
        ui::Text(w, canvas, "PointText", {200, topY}, {320, 70}, "$0",
                 {.fontSize = 52, .color = kHeadline, .align = TextAlign::Right, .bold = true});

    // Clock strip under the board: time bar (shrinking to its left end) and clock.
    const float bottomY = CanvasY(-1.0f);
    ui::Image(w, canvas, "TimeBarBack", {-80, bottomY}, {480, 30}, kBarBack, nullptr, 15);
    engine::UIImage& bar = ui::Image(w, canvas, "TimeBar", {-320, bottomY}, {480, 30}, kBarFill, nullptr, 15);
    bar.gameObject().GetComponent<engine::UIRect>()->pivot = {0, 0.5f};
    engine::UIText& clock =
        ui::Text(w, canvas, "ProgressText", {260, bottomY}, {180, 70}, "00.00",
                 {.fontSize = 48, .color = kText, .align = TextAlign::Right, .bold = true});

    // End and time-up messages (the controller hides them when it is created).
    const GameObjectRef allIn = Message(w, canvas, "AllInMesg", "ALL PLACED!", kHeadline);
    // The line messages name the full rows; the controller writes the number in.
    const GameObjectRef line20 = Message(w, canvas, "LineMesg20", "4 LINES!", kText);
    const GameObjectRef line60 = Message(w, canvas, "LineMesg60", "GREAT! 8 LINES", kText);
    const GameObjectRef line100 = Message(w, canvas, "LineMesg100", "PERFECT! 12 LINES", kHeadline);
    // Time up: the banner, and under it the two buttons that appear a moment later.
    const GameObjectRef timeUp = Message(w, canvas, "TimeUpMesg", "TIME UP!", kAlert);
    GameObject& timeUpButton = w.CreateObject("TimeUpButton", canvas);
    timeUpButton.transform().localPosition = {0, -50, 0};
    Button(w, timeUpButton.ref(), "RetryButton", {-150, 0}, "RETRY", target, "OnClickRetry");
    Button(w, timeUpButton.ref(), "NextStageButton", {150, 0}, "NEXT", target, "OnClickNextStage");
    AddShareButton(w, timeUpButton.ref(), {0, -160});
    timeUpButton.SetActive(false);

    // Flying labels travel over everything but the start panel. Their arcs
    // turn about this layer's origin, far right of the screen at mid height:
    // from anywhere on the board or in the tray to the score they bow gently
    // left and stay on the screen (about the screen's corner they would swing
    // out past its right edge).
    GameObject& pointLayer = w.CreateObject("MovingPointRoot", canvas);
    pointLayer.transform().localPosition = {kPointArcOrigin, 0};

    // Start panel: title, one tutorial picture, and a touch anywhere to begin.
    engine::UIImage& panel =
        ui::Image(w, canvas, "StartPanel", {0, 0}, ui::kCoverSize, Color::RGBA8(8, 10, 20, 200));
    engine::UIText& title =
        ui::Text(w, panel.gameObjectRef(), "StartMessageText", {0, 420}, {700, 130}, "STAGE 1",
                 {.fontSize = 104, .color = kHeadline, .bold = true, .outline = true});
    engine::UIImage& tutorial = ui::Image(w, panel.gameObjectRef(), "TutorialImage", {0, 0}, {560, 560},
                                          Color{}, ArtSprite("tutorial_0"), 24);
    engine::UIText& prompt =
        ui::Text(w, panel.gameObjectRef(), "TouchToStartText", {0, -420}, {700, 80}, "TAP TO START",
                 {.fontSize = 50, .color = kText, .bold = true, .outline = true});
    ui::Pulse(prompt.gameObject());
    ui::TapArea(w, panel.gameObjectRef(), target, "TouchStartPanel");
    panel.gameObject().SetActive(false);

    // Over the start panel, at the top left: pause, then the pause panel over
    // everything, then the speaker over that, so it works in the panel too.
    const float buttonY = CanvasY(18.45f);
    auto& pause = controller.AddComponent<StagePause>();
    pause.m_StageControl = engine::Ref<StageControl>(&stage);
    engine::UIButton& pauseButton =
        ui::IconButton(w, canvas, "PauseButton", {-225, buttonY}, ArtSprite("pause_button"));
    pauseButton.onClickMessages.push_back({target, "OnClickPause"});
    BuildPausePanel(w, canvas, pause);
    engine::UIButton& speaker = AddSpeakerButton(w, canvas, {-320, buttonY});
    pause.m_OwnButtons = {
        engine::Ref<engine::UIRect>(pauseButton.gameObject().GetComponent<engine::UIRect>()),
        engine::Ref<engine::UIRect>(speaker.gameObject().GetComponent<engine::UIRect>())};
    stage.m_StagePause = engine::Ref<StagePause>(&pause);

    stage.m_GameManagerTemplate = GameManagerTemplate();
    stage.m_StageData = LoadedStages();
    stage.m_MainCamera = engine::Ref<engine::Camera>(&camera);
    stage.m_BornPos = bornPos.ref();
    stage.m_BornArea = kBornArea;
    stage.m_FreeAreaObject = FreeAreaTemplate();
    stage.m_LineAnim = LineEffectTemplate();
    stage.m_MoviingPointObject = MovingPointTemplate();
    stage.m_MovingPointRoot = pointLayer.ref();
    stage.m_PointPos = point.gameObjectRef();
    stage.m_StartPanel = panel.gameObjectRef();
    // One form for the stage's name everywhere: the result says "STAGE 1" too.
    stage.m_StartMessageText = "STAGE {0}";
    stage.m_StartMessageUIText = engine::Ref<engine::UIText>(&title);
    stage.m_StatusStageMessage = engine::Ref<engine::UIText>(&status);
    stage.m_Point = engine::Ref<engine::UIText>(&point);
    stage.mStartTutorialImage = engine::Ref<engine::UIImage>(&tutorial);
    stage.m_StageTutorial = {ArtSprite("tutorial_0"), ArtSprite("tutorial_1")};
    stage.m_AllInBugMesg = allIn;
    stage.m_lineMesg = {line20, line60, line100};
    stage.m_lineMesgText = {TextOf(line20), TextOf(line60), TextOf(line100)};
    stage.m_lineMesgFormat = {"{0} LINES!", "GREAT! {0} LINES", "PERFECT! {0} LINES"};
    stage.m_WarningColor = kAlert;
    stage.m_TimeProgressBar = bar.gameObjectRef();
    stage.m_ProgressText = engine::Ref<engine::UIText>(&clock);
    stage.m_TimeUpMesg = timeUp;
    stage.m_TimeUpButton = timeUpButton.ref();

    // Where a held block would land: its cells on the board in a light tint, or its
    // waiting place in the tray, drawn small over the block.
    auto& shadow = controller.AddComponent<LandingShadow>();
    shadow.m_Stage = engine::Ref<StageControl>(&stage);
    shadow.m_CellSprite = ArtSprite("landing_cell");
    shadow.m_BoardColor = Color::RGBA8(255, 236, 140, 170);
    shadow.m_TrayColor = Color::RGBA8(200, 215, 255, 200);
}

} // namespace content
