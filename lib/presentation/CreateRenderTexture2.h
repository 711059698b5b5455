#pragma once
// The manual render-texture component: scene code asks it to make (or adopt) a
// named target for its cameras, to render them once, and to give them back to
// the screen. Targets it makes belong to the code that asked for them.
#include "engine/core/Component.h"
#include "engine/core/ReferenceScreen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/UI.h"
#include "engine/render/UIRawImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VaroLib {

class CreateRenderTexture2 final : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Camera>> m_RenderCameras;
    engine::Ref<engine::UIRawImage> m_UIRawImage; // not used by this variant
    engine::Ref<engine::UIRect> m_UIRawRect;      // not used by this variant
    bool m_FullScreen = true;
    std::int32_t m_DivScale = 1;
    std::int32_t m_ScreenWidth = engine::kReferenceWidth;
    std::int32_t m_ScreenHeight = engine::kReferenceHeight;
    std::shared_ptr<engine::RenderTexture> m_RenderTexture;

    const char* TypeName() const override { return "CreateRenderTexture2"; }
    void Awake() override;

    // Points the cameras at `intexturebuffer`, or at a new target of the reduced
    // size when none is given; names it `inname`, keeps and returns it.
    std::shared_ptr<engine::RenderTexture>
    CreateRenterTexture(const std::string& inname,
                        std::shared_ptr<engine::RenderTexture> intexturebuffer = nullptr);
    // Every camera renders once now, into its current target.
    void Render();
    // The cameras draw to the screen again; m_RenderTexture stays as it is.
    void StopRender();
};

} // namespace VaroLib
