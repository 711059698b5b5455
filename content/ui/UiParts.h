#pragma once
// Small builders for the UI of the title, result and manager scenes: a rect,
// a text, an image and a screen-wide tap area, each one object under a parent.
#include "engine/core/PortableMath.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/UI.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "lib/presentation/CameraFit.h"

namespace content::ui {

// The colours every scene shares.
namespace palette {
inline constexpr engine::Color kBackground = engine::Color::RGBA8(22, 28, 52);
inline constexpr engine::Color kHeadline = engine::Color::RGBA8(255, 210, 92);
inline constexpr engine::Color kText = engine::Color::RGBA8(245, 247, 255);
inline constexpr engine::Color kSubtle = engine::Color::RGBA8(160, 176, 214);
inline constexpr engine::Color kPrompt = engine::Color::RGBA8(250, 250, 255);
} // namespace palette

// The scene's main camera: orthographic, tagged "MainCamera", keeping the
// reference screen's shape (engine/core/ReferenceScreen.h) with bars on screens of another shape.
inline engine::Camera& SceneCamera(engine::World& w, glm::vec3 position, float halfHeight) {
    engine::GameObject& o = w.CreateObject("Main Camera");
    o.tag = "MainCamera";
    o.transform().localPosition = position;
    auto& camera = o.AddComponent<engine::Camera>();
    camera.orthographicSize = halfHeight;
    camera.backgroundColor = palette::kBackground;
    o.AddComponent<VaroLib::AspectCamera>();
    return camera;
}

// Big enough to cover the canvas on any portrait screen and on one up to 3.6 times as
// wide as it is tall.
inline constexpr glm::vec2 kCoverSize{4800, 4800};

inline engine::GameObject& Rect(engine::World& w, engine::GameObjectRef parent, std::string name,
                                glm::vec2 pos, glm::vec2 size) {
    engine::GameObject& o = w.CreateObject(std::move(name), parent);
    o.transform().localPosition = {pos.x, pos.y, 0};
    o.AddComponent<engine::UIRect>().size = size;
    return o;
}

struct TextStyle {
    float fontSize = 40;
    engine::Color color{};
    engine::TextAlign align = engine::TextAlign::Center;
    bool bold = false;
    bool outline = false;
};

inline engine::UIText& Text(engine::World& w, engine::GameObjectRef parent, std::string name, glm::vec2 pos,
                            glm::vec2 size, std::string text, const TextStyle& style) {
    engine::GameObject& o = Rect(w, parent, std::move(name), pos, size);
    auto& t = o.AddComponent<engine::UIText>();
    t.text = std::move(text);
    t.fontSize = style.fontSize;
    t.color = style.color;
    t.align = style.align;
    t.bold = style.bold;
    t.outline = style.outline;
    return t;
}

inline engine::UIImage& Image(engine::World& w, engine::GameObjectRef parent, std::string name, glm::vec2 pos,
                              glm::vec2 size, engine::Color color,
                              std::shared_ptr<engine::Sprite> sprite = nullptr, float cornerRadius = 0) {
    engine::GameObject& o = Rect(w, parent, std::move(name), pos, size);
    auto& img = o.AddComponent<engine::UIImage>();
    img.color = color;
    img.sprite = std::move(sprite);
    img.cornerRadius = cornerRadius;
    return img;
}

// A screen-wide, invisible button that calls `method` on `target`.
inline engine::UIButton& TapArea(engine::World& w, engine::GameObjectRef parent, engine::GameObjectRef target,
                                 const std::string& method) {
    engine::GameObject& o = Rect(w, parent, "TapArea", {0, 0}, kCoverSize);
    auto& button = o.AddComponent<engine::UIButton>();
    button.onClickMessages.push_back({target, method});
    return button;
}

// A finger's target on a small phone: 92 of the 750 x 1334 canvas units are 44 CSS
// pixels on a phone 360 x 640 CSS pixels, the smallest the game is laid out for.
inline constexpr float kFingerSize = 92;
// A finger-sized round button showing one picture.
inline constexpr glm::vec2 kIconButtonSize{kFingerSize, kFingerSize};
inline engine::UIButton& IconButton(engine::World& w, engine::GameObjectRef parent, std::string name,
                                    glm::vec2 pos, std::shared_ptr<engine::Sprite> sprite) {
    engine::UIImage& img =
        Image(w, parent, std::move(name), pos, kIconButtonSize, engine::Color{}, std::move(sprite));
    return img.gameObject().AddComponent<engine::UIButton>();
}

// A slow fade in and out of a text's alpha, for "tap" prompts.
inline void Pulse(engine::GameObject& textObject, float seconds = 1.6f) {
    auto& anim = textObject.AddComponent<engine::Animator>();
    engine::AnimationClip clip;
    clip.name = "pulse";
    clip.length = seconds;
    clip.loop = true;
    clip.sample = [seconds](engine::GameObject& o, float t) {
        if (auto* text = o.GetComponent<engine::UIText>())
            text->color.a =
                0.35f +
                0.65f * (0.5f + 0.5f * engine::portable::Cos(2 * std::numbers::pi_v<float> * t / seconds));
    };
    anim.clips.push_back(std::move(clip));
    anim.defaultState = "pulse";
}

} // namespace content::ui
