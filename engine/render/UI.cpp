/*
 * Places canvases on the screen and turns finger presses and releases into button clicks. Layout
 * fits the canvas root to the screen on waking and on every update, and element rectangles follow
 * from their transforms. While enabled, a canvas listens to the touch manager: a press marks the
 * top button with the finger's id, and a release by that finger clicks it if still over it. Hit
 * tests walk the drawing order backwards.
 */
#include "engine/render/UI.h"

#include "engine/core/World.h"
#include "engine/input/TouchManager.h"

#include <algorithm>

namespace engine {

void UIRect::ScreenRect(float& x, float& y, float& w, float& h) const {
    const glm::vec3 s = transform().lossyScale();
    const glm::vec3 p = transform().position();
    w = size.x * s.x;
    h = size.y * s.y;
    // Size 100 at scale 2 is 200 pixels wide; with pivot 0.5 at x 300 it starts at 200.
    x = p.x - pivot.x * w;
    y = p.y - pivot.y * h;
}

bool UIRect::Contains(glm::vec2 screen) const {
    float x, y, w, h;
    ScreenRect(x, y, w, h);
    // A mirrored element has a negative size, so its corner is moved to keep the range test valid.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return screen.x >= x && screen.x <= x + w && screen.y >= y && screen.y <= y + h;
}

float Canvas::scaleFactor() const {
    const World& w = world();
    // The smaller ratio lets the whole reference area fit: ratios of 0.5 and 0.75 give 0.5.
    return std::min(float(w.screenWidth) / referenceResolution.x,
                    float(w.screenHeight) / referenceResolution.y);
}

void Canvas::Layout() {
    const World& w = world();
    const float s = scaleFactor();
    transform().localPosition = {w.screenWidth * 0.5f, w.screenHeight * 0.5f, 0};
    transform().localScale = {s, s, 1};
}

void Canvas::Awake() {
    Layout();
}
void Canvas::Update() {
    Layout();
}

void Canvas::OnEnable() {
    // The callback holds a handle instead of this, so a destroyed canvas is skipped.
    Ref<Canvas> self(this);
    sub_ = world().System<TouchManager>().uiPointer.Add([self](PointerPhase phase, const Pointer& p) {
        if (Canvas* c = self.get()) c->OnPointer(int(phase), p.position, p.id);
    });
}

void Canvas::OnDisable() {
    if (sub_) world().System<TouchManager>().uiPointer.Remove(sub_);
    sub_ = 0;
}

std::vector<Ref<UIButton>> Canvas::Buttons() const {
    std::vector<Ref<UIButton>> buttons;
    std::vector<GameObjectRef> stack{gameObjectRef()};
    while (!stack.empty()) {
        GameObjectRef r = stack.back();
        stack.pop_back();
        GameObject* o = r.get();
        // Skipping an inactive object leaves out everything below it as well.
        if (!o || !o->activeSelf()) continue;
        if (auto* b = o->GetComponent<UIButton>(); b && b->enabled()) buttons.push_back(Ref<UIButton>(b));
        auto& ch = o->transform().children();
        // Pushed last to first, so the first child is popped first: parents come before children
        // and siblings keep their order.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            stack.push_back(*it);
    }
    return buttons;
}

UIButton* Canvas::TopButtonAt(glm::vec2 pos) const {
    const auto buttons = Buttons();
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        UIButton* b = it->get();
        auto* rect = b ? b->gameObject().GetComponent<UIRect>() : nullptr;
        if (rect && rect->Contains(pos)) return b;
    }
    return nullptr;
}

bool Canvas::CoveredAt(glm::vec2 pos) const {
    // Canvases draw by sorting order, the later one in front on a tie.
    bool afterSelf = false;
    for (Canvas* c : world().FindObjectsOfType<Canvas>()) {
        if (c == this) {
            afterSelf = true;
            continue;
        }
        const bool inFront = c->sortingOrder > sortingOrder || (c->sortingOrder == sortingOrder && afterSelf);
        if (inFront && c->enabled() && c->TopButtonAt(pos)) return true;
    }
    return false;
}

void Canvas::OnPointer(int phase, glm::vec2 pos, int id) {
    if (phase == int(PointerPhase::Pressed)) {
        // The top element takes the finger, interactable or not.
        UIButton* b = TopButtonAt(pos);
        if (b && b->interactable && !CoveredAt(pos)) b->pressedId_ = id;
    } else if (phase == int(PointerPhase::Released)) {
        // Looks at every button, since the finger may have left the one it pressed.
        for (auto& ref : Buttons()) {
            UIButton* b = ref.get();
            if (!b || b->pressedId_ != id) continue;
            // Cleared before the click and also when the finger slid off, so the button never
            // stays pressed.
            b->pressedId_ = -1;
            auto* rect = b->gameObject().GetComponent<UIRect>();
            if (rect && rect->Contains(pos) && b->interactable) b->Click();
        }
    }
}

void UIButton::Click() {
    // Handlers may change these lists or destroy the button, so copies are walked.
    auto messages = onClickMessages;
    auto callbacks = onClick;
    for (auto& [target, method] : messages)
        if (GameObject* t = target.get()) t->SendMessage(method);
    for (auto& fn : callbacks)
        fn();
}

} // namespace engine
