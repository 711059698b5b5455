#include "content/ShareButton.h"

#include "content/art/Art.h"
#include "content/ui/UiParts.h"

namespace content {

engine::UIButton& AddShareButton(engine::World& w, engine::GameObjectRef parent, glm::vec2 pos) {
    engine::UIImage& bg =
        ui::Image(w, parent, "ShareButton", pos, {240, 76}, engine::Color{}, ArtSprite("button"));
    ui::Text(w, bg.gameObjectRef(), "Caption", {0, 3}, {240, 76}, "SHARE",
             {.fontSize = 34, .color = ui::palette::kText, .bold = true, .outline = true});
    auto& button = bg.gameObject().AddComponent<engine::UIButton>();
    button.onClick.push_back([&w] {
        if (const auto& share = w.Local<ShareHook>().share) share();
    });
    return button;
}

} // namespace content
