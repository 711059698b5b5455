#pragma once
// Sends the picture of a list of cameras into an off-screen target of the output
// size divided by m_DivScale, and shows that target on a UI raw image kept at
// the full output size: those cameras draw at a reduced resolution.
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/UI.h"
#include "engine/render/UIRawImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace VaroLib {

class CreateRenderTexture final : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Camera>> m_RenderCameras;
    engine::Ref<engine::UIRawImage> m_UIRawImage; // shows the target
    engine::Ref<engine::UIRect> m_UIRawRect;      // is given the output size
    bool m_FullScreen = true;                     // take the output size from the screen
    std::int32_t m_DivScale = 1;                  // at least 1
    std::int32_t m_ScreenWidth = 640;             // output size, pixels
    std::int32_t m_ScreenHeight = 1136;
    std::shared_ptr<engine::RenderTexture> m_RenderTexture;

    const char* TypeName() const override { return "CreateRenderTexture"; }
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void UpdateUV();
};

} // namespace VaroLib
