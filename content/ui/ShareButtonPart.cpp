/*
 * Builds an image with a caption child and a button component, whose click runs the function held
 * in the world's ShareHook.
 */
#include "content/ShareButton.h"

#include "content/art/Art.h"
#include "content/ui/UiParts.h"

namespace content {
namespace {

// A finger's height on the smallest phone, as every other button.
constexpr glm::vec2 kShareButtonSize{250, ui::kFingerSize + 4};

} // namespace

engine::UIButton& AddShareButton(engine::World& w, engine::GameObjectRef parent, glm::vec2 pos) {
    engine::UIImage& bg =
        ui::Image(w, parent, "ShareButton", pos, kShareButtonSize, engine::Color{}, ArtSprite("button"));
    ui::Text(w, bg.gameObjectRef(), "Caption", {0, 4}, kShareButtonSize, "SHARE",
             {.fontSize = 38, .color = ui::palette::kText, .bold = true, .outline = true});
    auto& button = bg.gameObject().AddComponent<engine::UIButton>();
    // The hook is read at each click, so it may be set after the button is built, and an empty one
    // does nothing. The world is captured by reference and must outlive the button.
    button.onClick.push_back([&w] {
        if (const auto& share = w.Local<ShareHook>().share) share();
    });
    return button;
}

} // namespace content
