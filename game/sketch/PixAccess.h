#pragma once
// A finger-drawing pad on a textured plane: one connected black outline drawn
// with a drag gesture; Clear paints the picture white and forgets the outline,
// Cut closes the outline and makes everything outside it transparent. Texels
// are worked in `buffer` and uploaded to `drawTexture` at most once per frame.
#include "engine/core/Component.h"
#include "engine/input/GestureLink.h"
#include "engine/input/ScreenTransformGesture.h"
#include "engine/picture/Texture.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace engine {
class SpriteRenderer;
}

class PixAccess : public engine::Component {
  public:
    struct Color32 {
        std::uint8_t r, g, b, a;
        bool operator==(const Color32&) const = default;
    };
    static constexpr Color32 kOutline{0, 0, 0, 240};
    static constexpr Color32 kWhite{255, 255, 255, 255};
    static constexpr std::uint8_t kOutlineAlpha = kOutline.a; // what marks an outline texel
    static constexpr float kBrushRadius = 3.0f;
    static constexpr float kStampStep = 3.0f;
    static constexpr float kRayLength = 100;

    PixAccess();

    engine::Ref<engine::ScreenTransformGesture> transformGesture;
    engine::GameObjectRef m_WaitPanel;
    std::shared_ptr<engine::Texture> drawTexture;
    std::vector<Color32> buffer; // texel (x, y) at x + N * y, row 0 at v = 0
    bool m_DrawOn = false;
    float eXYSIZE = 1024;
    std::vector<glm::vec2> m_TouchStock; // the outline, in texel coordinates
    engine::Ref<engine::Gesture> getGesture;
    engine::RoutineHandle m_Clear;
    engine::RoutineHandle m_Cut;

    const char* TypeName() const override { return "PixAccess"; }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Draw(glm::vec2 p);
    bool DrawLine(glm::vec2 oldpos, glm::vec2 newpos);
    void OnClickClear();
    void OnClickCut();

    // Marks the whole buffer as changed, so the next upload sends all of it
    // (clear and cut do; so must code that edits `buffer` other than by Draw).
    void MarkAllChanged() { wholeChanged_ = true; }

    // False when the source picture could not be taken: the pad does nothing.
    bool ready() const { return ready_; }
    int size() const { return int(eXYSIZE); }

  private:
    void OnTransformStarted(engine::Gesture& sender);
    void OnTransformed(engine::Gesture& sender);
    void OnTransformCompleted(engine::Gesture& sender);
    bool TakeSourcePicture();
    void StrokeStep();
    void Upload();
    void CutOutside();
    engine::Routine ClearJob();
    engine::Routine CutJob();
    void ShowWaitPanel(bool on);

    engine::GestureLink links_;
    engine::SpriteRenderer* Renderer() const;
    std::shared_ptr<engine::Sprite> drawSprite_;
    bool ready_ = false;
    // Texels changed since the last upload: the stamps' bounds, or all of them.
    engine::TexelRect changed_;
    bool wholeChanged_ = true;                        // the first upload sends the whole picture
    void MarkChanged(int x0, int y0, int x1, int y1); // inclusive bounds
};
