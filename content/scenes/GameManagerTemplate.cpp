// The persistent game manager: its object and the overlay that travels with it
// (loading mask, and the developer's overlay: frame-rate label, debug log
// window and debug menu, hidden from players).
#include "content/Content.h"
#include "content/DebugOverlay.h"
#include "content/art/Art.h"
#include "content/ui/UiParts.h"
#include "game/flow/GameManager.h"
#include "lib/util/NodeExtensions.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::TextAlign;
using engine::World;

constexpr Color kMaskColor = Color::RGBA8(8, 10, 20, 215);
constexpr Color kFpsColor = Color::RGBA8(190, 200, 215, 200);
constexpr Color kPanelColor = Color::RGBA8(12, 14, 24, 225);
constexpr Color kLogColor = Color::RGBA8(170, 255, 170);
constexpr Color kButtonColor = Color::RGBA8(60, 68, 96, 120);
constexpr Color kCaptionColor = Color::RGBA8(235, 238, 245);
constexpr const char* kOverlayName = "DebugOverlay";

struct OverlayChoice {
    bool shown = false;
};
bool& OverlayWanted() {
    return World::current().Local<OverlayChoice>().shown;
}

// A small captioned button that calls one of the manager's operations.
engine::UIText& MenuButton(World& w, engine::GameObjectRef parent, engine::GameObjectRef manager,
                           std::string name, glm::vec2 pos, glm::vec2 size, std::string caption,
                           const std::string& method) {
    GameObject& o = ui::Rect(w, parent, std::move(name), pos, size);
    auto& bg = o.AddComponent<engine::UIImage>();
    bg.color = kButtonColor;
    bg.cornerRadius = 12;
    o.AddComponent<engine::UIButton>().onClickMessages.push_back({manager, method});
    return ui::Text(w, o.ref(), "Caption", {0, 0}, size, std::move(caption),
                    {.fontSize = 26, .color = kCaptionColor, .bold = true});
}

GameObject& BuildGameManager(World& w) {
    GameObject& root = w.CreateObject("GameManager");
    auto& gm = root.AddComponent<GameManager>();
    gm.m_TargetFPS = 60;

    GameObject& canvasObj = w.CreateObject("GameManagerCanvas", root.ref());
    canvasObj.AddComponent<engine::Canvas>().sortingOrder = 100; // over every scene's UI
    const engine::GameObjectRef canvas = canvasObj.ref();

    // Shown while a scene loads.
    engine::UIImage& mask = ui::Image(w, canvas, "Mask", {0, 0}, ui::kCoverSize, kMaskColor);
    ui::Text(w, mask.gameObjectRef(), "LoadingText", {0, 0}, {600, 80}, "LOADING...",
             {.fontSize = 40, .color = kCaptionColor, .bold = true});
    mask.gameObject().SetActive(false);
    gm.m_Mask = mask.gameObjectRef();

    // Everything below is the developer's: one node shows or hides it all.
    GameObject& overlay = ui::Rect(w, canvas, kOverlayName, {0, 0}, {0, 0});
    const engine::GameObjectRef debug = overlay.ref();

    // Frame rate, small in the top right corner.
    gm.m_Fps = &ui::Text(w, debug, "FpsText", {255, 640}, {220, 36}, "",
                         {.fontSize = 22, .color = kFpsColor, .align = TextAlign::Right});

    // The debug log window, hidden until opened from the debug menu.
    engine::UIImage& logWindow =
        ui::Image(w, debug, "DebugLogWindow", {0, 60}, {700, 900}, kPanelColor, nullptr, 16);
    gm.m_DebugLogText = &ui::Text(w, logWindow.gameObjectRef(), "DebugLogText", {0, 0}, {660, 860}, "",
                                  {.fontSize = 20, .color = kLogColor, .align = TextAlign::Left});
    gm.m_DebugLogWindow = logWindow.gameObjectRef();

    // The debug menu: a toggle in the top left corner opens a row of buttons.
    const engine::GameObjectRef manager = root.ref();
    gm.m_DebugButton =
        &MenuButton(w, debug, manager, "DebugButton", {-335, 630}, {56, 56}, "<", "DebugMenuOnOff");
    GameObject& top = ui::Rect(w, debug, "DebugTopWindow", {-150, 630}, {300, 64});
    top.AddComponent<engine::UIImage>().color = kPanelColor;
    MenuButton(w, top.ref(), manager, "LogButton", {-70, 0}, {130, 50}, "LOG", "ClickDebugOnOff");
    MenuButton(w, top.ref(), manager, "ClearButton", {70, 0}, {130, 50}, "CLEAR", "ClickClear");
    top.SetActive(false);
    gm.m_DebugTopWindow = top.ref();
    overlay.SetActive(OverlayWanted());
    return root;
}

} // namespace

void SetDebugOverlay(bool shown) {
    OverlayWanted() = shown;
}

bool ToggleDebugOverlay() {
    GameManager* gm = GameManager::isInstance() ? GameManager::Instance() : nullptr;
    if (!gm) return false;
    for (engine::GameObjectRef node : VaroLib::NodeExtensions::GetChildren(gm->gameObject(), true))
        if (node->name == kOverlayName) {
            node->SetActive(!node->activeSelf());
            return true;
        }
    return false;
}

const engine::Template& GameManagerTemplate() {
    static const engine::Template t{"GameManager", BuildGameManager};
    return t;
}

} // namespace content
