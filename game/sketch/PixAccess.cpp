/*
 * Turns drags over objects tagged "DrawPlane" into strokes on a private copy of the sprite's
 * picture, and shows that copy on the same renderer. Start takes the copy, and Update does nothing
 * unless that succeeded. The gesture callbacks leave the texels alone: they set or empty
 * getGesture, which Update reads once per frame to stamp into `buffer` and raise m_DrawOn, the
 * signal for Upload. The end of a drag does not empty m_TouchStock, so the next drag joins on to
 * the last outline point.
 */
#include "game/sketch/PixAccess.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics3D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

#include <cstring>
#include <fmt/format.h>

using engine::Gesture;
using STG = engine::ScreenTransformGesture;

// TakeSourcePicture and Upload memcpy between `buffer` and a texture's texels, counting bytes in
// Color32 units, so both element types must have the same size.
static_assert(sizeof(PixAccess::Color32) == sizeof(std::uint32_t), "a texel is four bytes, r first");

PixAccess::PixAccess() {
    Expose("OnClickClear", [this] { OnClickClear(); });
    Expose("OnClickCut", [this] { OnClickCut(); });
}

engine::SpriteRenderer* PixAccess::Renderer() const {
    return gameObject().GetComponent<engine::SpriteRenderer>();
}

void PixAccess::ShowWaitPanel(bool on) {
    if (engine::GameObject* panel = m_WaitPanel.get()) panel->SetActive(on);
}

void PixAccess::Start() {
    ShowWaitPanel(false);
    ready_ = TakeSourcePicture();
    m_TouchStock.clear();
}

bool PixAccess::TakeSourcePicture() {
    engine::SpriteRenderer* renderer = Renderer();
    const engine::Sprite* sprite = renderer ? renderer->sprite.get() : nullptr;
    const engine::Texture* source = sprite ? sprite->texture.get() : nullptr;
    // One side length serves as both the row stride and the scale for texture coordinates, hence
    // the square; the texel count must agree because the memcpy below reads exactly that many.
    const bool square = source && source->width > 0 && source->width == source->height &&
                        source->texels.size() == std::size_t(source->width) * std::size_t(source->height);
    if (!source || !source->readable || !square) {
        const std::string what = !source
                                     ? "none"
                                     : fmt::format("'{}' {}x{}{}", source->name, source->width,
                                                   source->height, source->readable ? "" : ", not readable");
        engine::Log::Error(
            fmt::format("PixAccess on '{}': the pad needs a readable, square picture on the object's "
                        "sprite renderer (found {}); drawing is off",
                        gameObject().name, what));
        return false;
    }
    buffer.resize(source->texels.size());
    std::memcpy(buffer.data(), source->texels.data(), buffer.size() * sizeof(Color32));
    eXYSIZE = float(source->width);
    wholeChanged_ = true;
    drawTexture = std::make_shared<engine::Texture>(source->name + " (drawn)", source->width, source->height);
    drawTexture->filterPoint = true;
    // The sprite is copied before its texture is swapped, so the source sprite keeps its own
    // picture. The renderer gets the copy at the first upload.
    drawSprite_ = std::make_shared<engine::Sprite>(*sprite);
    drawSprite_->texture = drawTexture;
    return true;
}

void PixAccess::OnEnable() {
    if (!transformGesture) return;
    links_.Add(transformGesture, &STG::started, [this](Gesture& g) { OnTransformStarted(g); });
    links_.Add(transformGesture, &STG::changed, [this](Gesture& g) { OnTransformed(g); });
    links_.Add(transformGesture, &STG::completed, [this](Gesture& g) { OnTransformCompleted(g); });
}

void PixAccess::OnDisable() {
    if (!transformGesture) return;
    links_.RemoveAll();
}

void PixAccess::OnTransformStarted(Gesture& sender) {
    engine::Log::Info("Draw Touchを開始した");
    // An empty reference is how StrokeStep learns that there is nothing to draw.
    getGesture =
        sender.gameObject().CompareTag("DrawPlane") ? engine::Ref<Gesture>(&sender) : engine::Ref<Gesture>();
}

void PixAccess::OnTransformed(Gesture& sender) {
    getGesture = &sender;
    if (!sender.gameObject().CompareTag("DrawPlane")) {
        getGesture = {};
        return;
    }
    // Something else in front of the plane pauses drawing until a move passes again.
    engine::RaycastHit hit;
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !sender.ScreenPositionHit(hit)) return;
    const glm::vec3 screen = cam->WorldToScreenPoint(hit.point);
    engine::RaycastHit front;
    const engine::Ray ray = engine::Physics3D::ScreenPointToRay(*cam, {screen.x, screen.y});
    // A ray that hits nothing, or hits a "DrawPlane" collider, leaves the gesture set; only a
    // collider with another tag drops it, until the next move event sets it again.
    if (engine::Physics3D::Raycast(ray, front, kRayLength))
        if (engine::Collider3D* c = front.collider.get(); c && !c->gameObject().CompareTag("DrawPlane"))
            getGesture = {};
}

void PixAccess::OnTransformCompleted(Gesture&) {
    engine::Log::Info("Draw Touchを完了した");
    getGesture = {};
}

void PixAccess::Update() {
    if (ready_) StrokeStep();
}

void PixAccess::StrokeStep() {
    engine::RaycastHit hit;
    if (Gesture* g = getGesture.get(); g && g->ScreenPositionHit(hit) && hit.hasTextureCoord) {
        // Texture coordinates run from 0 to 1 over the picture, so 0.5 on a 1024-texel side
        // becomes texel 512.
        const glm::vec2 p = hit.textureCoord * eXYSIZE;
        // The first point is a single disc. After that DrawLine refuses moves shorter than 3
        // texels and the point is not stored, so a slow drag is measured from the last stored
        // point until it has gone far enough.
        if (m_TouchStock.empty()) {
            Draw(p);
            m_TouchStock.push_back(p);
            m_DrawOn = true;
        } else if (DrawLine(m_TouchStock.back(), p)) {
            m_TouchStock.push_back(p);
            m_DrawOn = true;
        }
    }
    if (m_DrawOn) Upload();
}

// Only the texels changed since the last upload are copied and marked, so a
// stroke's frame sends its few rows of discs rather than the whole picture.
void PixAccess::Upload() {
    const int n = size();
    const bool fits = drawTexture->texels.size() == buffer.size() && n > 0 &&
                      buffer.size() == std::size_t(n) * std::size_t(n);
    if (!fits || wholeChanged_ || changed_.empty()) { // nothing marked: someone edited the buffer by hand
        if (drawTexture->texels.size() == buffer.size())
            std::memcpy(drawTexture->texels.data(), buffer.data(), buffer.size() * sizeof(Color32));
        drawTexture->Apply();
    } else {
        const engine::TexelRect r = changed_;
        for (int y = r.y; y < r.y + r.height; ++y) {
            // With a side of 1024, a rectangle starting at x 10, y 20 begins at index 20 * 1024 +
            // 10 = 20490; each row is copied separately because the rectangle's rows are not
            // adjacent in memory.
            const std::size_t at = std::size_t(y) * std::size_t(n) + std::size_t(r.x);
            std::memcpy(&drawTexture->texels[at], &buffer[at], std::size_t(r.width) * sizeof(Color32));
        }
        drawTexture->ApplyRect(r);
    }
    // The marks are dropped only after the copy, so the next stroke starts a new rectangle instead
    // of widening this one.
    changed_ = {};
    wholeChanged_ = false;
    if (engine::SpriteRenderer* renderer = Renderer()) renderer->sprite = drawSprite_;
    m_DrawOn = false;
}
