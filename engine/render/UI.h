#pragma once
// The UI canvas: a screen-space layer where an object's world position is a
// screen position in pixels. Texts, images and buttons hang below a Canvas.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ReferenceScreen.h"
#include "engine/picture/Texture.h"
#include "engine/render/Color.h"

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextAlign { Left, Center, Right };

// Size of a UI element in canvas units; the element's position is its pivot.
class UIRect final : public Component {
  public:
    glm::vec2 size{100, 100};
    glm::vec2 pivot{0.5f, 0.5f};
    const char* TypeName() const override { return "UIRect"; }
    // Screen rectangle in pixels: x, y of the lower-left corner, width, height.
    void ScreenRect(float& x, float& y, float& w, float& h) const;
    bool Contains(glm::vec2 screen) const;
};

class UIButton;

class Canvas final : public Component {
  public:
    glm::vec2 referenceResolution{kReferenceWidth, kReferenceHeight};
    int sortingOrder = 0; // canvases draw in this order, over every camera
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    const char* TypeName() const override { return "Canvas"; }
    float scaleFactor() const;
    void Layout(); // places the canvas root for the current screen size

  private:
    void OnPointer(int phase, glm::vec2 pos, int id);
    std::vector<Ref<UIButton>> Buttons() const; // in drawing order
    UIButton* TopButtonAt(glm::vec2 pos) const; // interactable or not
    bool CoveredAt(glm::vec2 pos) const;        // a canvas drawn in front has a button there
    SubscriptionId sub_ = 0;
};

class UIText final : public Component {
  public:
    std::string text;
    float fontSize = 40; // canvas units
    Color color{};
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool outline = false;
    const char* TypeName() const override { return "UIText"; }
};

class UIImage final : public Component {
  public:
    std::shared_ptr<Sprite> sprite; // none: a plain rectangle in `color`
    Color color{};
    float cornerRadius = 0; // canvas units, for plain rectangles
    const char* TypeName() const override { return "UIImage"; }
};

class UIButton final : public Component {
  public:
    bool interactable = true;
    // What a click does: exposed operations on target objects, then callbacks.
    std::vector<std::pair<GameObjectRef, std::string>> onClickMessages;
    std::vector<std::function<void()>> onClick;
    bool pressed() const { return pressedId_ >= 0; }
    const char* TypeName() const override { return "UIButton"; }
    void OnDisable() override { pressedId_ = -1; }
    void Click();

  private:
    friend class Canvas;
    int pressedId_ = -1;
};

} // namespace engine
