// The title scene: the game's name over a small pile of weighted blocks, and a
// tap anywhere to start.
#include "content/Content.h"
#include "content/art/Art.h"
#include "content/ui/UiParts.h"
#include "engine/render/Camera.h"
#include "game/flow/Title.h"

#include <array>
#include <string>

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::World;

// The shared palette supplies every colour except the board's and the footer's, so a change in
// ui::palette recolours this scene together with the others that use it.
constexpr Color kBackground = ui::palette::kBackground;
constexpr Color kBoardGlow = Color::RGBA8(40, 52, 92, 255);
constexpr Color kTitleColor = ui::palette::kHeadline;
constexpr Color kSubtitleColor = ui::palette::kSubtle;
constexpr Color kPromptColor = ui::palette::kPrompt;
constexpr Color kFooterColor = Color::RGBA8(110, 122, 160);

// A settled pile, bottom row first; 0 is an empty cell, 1..5 a block weight.
// Lighter on heavier everywhere, as a well-played board looks.
constexpr int kPileColumns = 6;
constexpr std::array<std::array<int, kPileColumns>, 4> kPile{{
    {5, 5, 4, 4, 5, 3},
    {3, 4, 4, 2, 3, 3},
    {0, 1, 0, 0, 2, 1},
    {0, 0, 0, 0, 1, 0},
}};
constexpr float kCell = 86;

void BuildPile(World& w, engine::GameObjectRef canvas) {
    // Six cells of 86 make the board 516 wide and four rows make it 344 tall; the extra 36 leaves
    // a rim of 18 on each side, so the image is 552 by 380.
    const float boardWidth = kCell * kPileColumns;
    const glm::vec2 boardCentre{0, -40};
    ui::Image(w, canvas, "PileBoard", boardCentre, {boardWidth + 36, kCell * kPile.size() + 36}, kBoardGlow,
              nullptr, 22);
    GameObject& pile = w.CreateObject("Pile", canvas);
    pile.transform().localPosition = {boardCentre.x, boardCentre.y, 0};
    // The cells sit relative to the pile object at the board's centre. Half a cell is added
    // because positions name cell centres: columns run from -215 to 215 and rows from -129 up to
    // 129.
    const float left = -boardWidth / 2 + kCell / 2;
    const float bottom = -kCell * float(kPile.size()) / 2 + kCell / 2;
    for (std::size_t row = 0; row < kPile.size(); ++row)
        for (int col = 0; col < kPileColumns; ++col) {
            const int weight = kPile[row][std::size_t(col)];
            // An empty cell creates no object, and no sprite is asked for under the name
            // "0_frame".
            if (weight == 0) continue;
            // The weight picks the picture by name, so a 5 uses "5_frame"; a new weight in the
            // table needs a sprite of that name.
            ui::Image(w, pile.ref(), "Cell", {left + col * kCell, bottom + float(row) * kCell},
                      {kCell, kCell}, Color{}, ArtSprite(std::to_string(weight) + "_frame"));
        }
}

} // namespace

void BuildTitleScene(World& w) {
    ui::SceneCamera(w, {0, 0, -10}, 6.67f);

    // The controller is created before the canvas because the tap area needs its reference, and it
    // stays outside the canvas as it draws nothing itself.
    GameObject& controller = w.CreateObject("Title");
    controller.AddComponent<Title>().m_GameManagerTemplate = GameManagerTemplate();

    GameObject& canvasObj = w.CreateObject("TitleCanvas");
    canvasObj.AddComponent<engine::Canvas>();
    const engine::GameObjectRef canvas = canvasObj.ref();

    // First child of the canvas, so that everything added later is drawn over it.
    ui::Image(w, canvas, "Background", {0, 0}, ui::kCoverSize, kBackground);
    ui::Text(w, canvas, "TitleText", {0, 440}, {700, 160}, "BALLAST",
             {.fontSize = 132, .color = kTitleColor, .bold = true, .outline = true});
    ui::Text(w, canvas, "SubtitleText", {0, 330}, {700, 60}, "Stack the weights. Mind the load.",
             {.fontSize = 34, .color = kSubtitleColor});
    BuildPile(w, canvas);
    engine::UIText& prompt = ui::Text(w, canvas, "TapToStartText", {0, -420}, {700, 80}, "TAP TO START",
                                      {.fontSize = 52, .color = kPromptColor, .bold = true, .outline = true});
    // The pulse changes only the prompt's alpha: 1 at the start, 0.35 after 0.8 seconds, and 1
    // again at 1.6.
    ui::Pulse(prompt.gameObject());
    ui::Text(w, canvas, "FooterText", {0, -610}, {700, 40},
             "Drag blocks onto the board. Two fingers turn them.", {.fontSize = 24, .color = kFooterColor});

    // Last, so that it sits over everything else.
    ui::TapArea(w, canvas, controller.ref(), "OnClickScreen");
    // These buttons follow the tap area so that they lie over it; added earlier, they would be
    // covered by the screen-wide button.
    AddSketchButton(w, canvas);
    AddSpeakerButton(w, canvas, {-315, 605});
}

} // namespace content
