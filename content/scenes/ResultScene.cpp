// The result scene: the stage just played, its reward, bonus and total, one of
// three ranks, and a tap anywhere to play on.
#include "content/Content.h"
#include "content/ShareButton.h"
#include "content/art/Art.h"
#include "content/art/ResultBackdrop.h"
#include "content/ui/UiParts.h"
#include "engine/render/Camera.h"
#include "game/flow/ResultControl.h"

#include <array>
#include <string>

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::TextAlign;
using engine::World;

constexpr Color kPanel = Color::RGBA8(36, 46, 82);
constexpr Color kDivider = Color::RGBA8(90, 104, 150);
constexpr Color kHeadline = ui::palette::kHeadline;
constexpr Color kLabel = Color::RGBA8(170, 184, 220);
constexpr Color kValue = ui::palette::kText;
constexpr Color kPrompt = ui::palette::kPrompt;

// Rows are placed about the panel's centre. With 260-wide boxes the label spans -260 to 0 and the
// value 0 to 260, so the two columns meet in the middle without overlapping, match the 520-wide
// divider and leave 40 free at each side of the 600-wide panel.
constexpr float kLabelX = -130;
constexpr float kValueX = 130;

// One "LABEL ........ $value" line; returns the value label.
engine::UIText& ScoreRow(World& w, engine::GameObjectRef panel, const std::string& name, float y,
                         const std::string& label, float fontSize, Color valueColor) {
    // The label is drawn at three quarters of the value's size: 36 beside a 48 value, 51 beside
    // the total's 68.
    ui::Text(w, panel, name + "Label", {kLabelX, y}, {260, 70}, label,
             {.fontSize = fontSize * 0.75f, .color = kLabel, .align = TextAlign::Left, .bold = true});
    return ui::Text(w, panel, name + "Text", {kValueX, y}, {260, 70}, "$0",
                    {.fontSize = fontSize, .color = valueColor, .align = TextAlign::Right, .bold = true});
}

} // namespace

// The controller is created before the canvas so that each label can be wired into its fields as
// it is made, and so that the tap area has a target. The texts passed here, such as "STAGE 0" and
// "$0", stand until something writes through those fields.
void BuildResultScene(World& w) {
    // A half height of 6.67 makes one world unit 100 reference pixels.
    engine::Camera& camera = ui::SceneCamera(w, {0, 0, -10}, 6.67f);
    BuildResultBackdrop(w, camera);

    GameObject& controller = w.CreateObject("Result");
    auto& result = controller.AddComponent<ResultControl>();
    result.m_GameManagerTemplate = GameManagerTemplate();

    GameObject& canvasObj = w.CreateObject("ResultCanvas");
    canvasObj.AddComponent<engine::Canvas>();
    const engine::GameObjectRef canvas = canvasObj.ref();

    ui::Text(w, canvas, "HeadlineText", {0, 525}, {700, 110}, "STAGE CLEAR!",
             {.fontSize = 84, .color = kHeadline, .bold = true, .outline = true});
    result.m_StageText = &ui::Text(w, canvas, "StageText", {0, 430}, {600, 70}, "STAGE 0",
                                   {.fontSize = 50, .color = kValue, .bold = true});

    engine::UIImage& panel = ui::Image(w, canvas, "ScorePanel", {0, 170}, {600, 380}, kPanel, nullptr, 28);
    const engine::GameObjectRef p = panel.gameObjectRef();
    // These heights count from the panel's centre at 170, so 110 puts the first row at 280 on the
    // canvas.
    result.m_PointText = &ScoreRow(w, p, "Point", 110, "CLEAR", 48, kValue);
    result.m_BonusText = &ScoreRow(w, p, "Bonus", 25, "BONUS", 48, kValue);
    ui::Image(w, p, "Divider", {0, -40}, {520, 4}, kDivider);
    result.m_TotalText = &ScoreRow(w, p, "Total", -110, "TOTAL", 68, kHeadline);

    // The three ranks, lowest first; the controller shows the one earned.
    constexpr std::array<const char*, 3> kRankNames{"GOOD", "GREAT", "EXCELLENT"};
    for (int i = 0; i < 3; ++i) {
        // All three pictures share one spot and would cover each other if shown together. The name
        // is a child of its picture, so switching a rank on or off takes its name along.
        engine::UIImage& rank = ui::Image(w, canvas, "Rank" + std::to_string(i), {0, -235}, {300, 300},
                                          Color{}, ArtSprite("rank_" + std::to_string(i)));
        ui::Text(w, rank.gameObjectRef(), "RankName", {0, -185}, {500, 60}, kRankNames[std::size_t(i)],
                 {.fontSize = 44, .color = kHeadline, .bold = true, .outline = true});
        // The index in this list is the rank, 0 for GOOD up to 2 for EXCELLENT, so the order of
        // pushing matters.
        result.m_TotalBug.push_back(rank.gameObjectRef());
    }

    engine::UIText& prompt = ui::Text(w, canvas, "TapToContinueText", {0, -590}, {700, 70}, "TAP TO CONTINUE",
                                      {.fontSize = 44, .color = kPrompt, .bold = true, .outline = true});
    ui::Pulse(prompt.gameObject());

    // The tap is sent by method name, so the string must match one the controller answers to. Keep
    // this before the share button: later siblings lie on top, and swapping the two would cover
    // the button.
    ui::TapArea(w, canvas, controller.ref(), "OnClickScreen");
    AddShareButton(w, canvas, {0, -490}); // over the tap area, which it keeps its own taps from
}

} // namespace content
