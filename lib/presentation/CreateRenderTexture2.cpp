/*
 * Awake only settles the output size; the cameras keep their targets until CreateRenterTexture is
 * called. Render and StopRender then work on the same camera list, skipping references that
 * resolve to nothing.
 */
#include "lib/presentation/CreateRenderTexture2.h"

#include "engine/core/World.h"
#include "lib/presentation/RenderTextureSize.h"

namespace VaroLib {

void CreateRenderTexture2::Awake() {
    if (!m_FullScreen) return;
    m_ScreenWidth = world().screenWidth;
    m_ScreenHeight = world().screenHeight;
}

std::shared_ptr<engine::RenderTexture>
CreateRenderTexture2::CreateRenterTexture(const std::string& inname,
                                          std::shared_ptr<engine::RenderTexture> intexturebuffer) {
    // The output size and m_DivScale matter only here; an adopted buffer keeps its own dimensions.
    if (!intexturebuffer)
        intexturebuffer = MakeReducedTarget(m_ScreenWidth, m_ScreenHeight, m_DivScale, TypeName());
    m_RenderTexture = intexturebuffer;
    // An adopted buffer is renamed too, which its other holders will see.
    m_RenderTexture->name = inname;
    for (auto& camera : m_RenderCameras)
        if (engine::Camera* c = camera.get()) c->targetTexture = m_RenderTexture;
    return m_RenderTexture;
}

void CreateRenderTexture2::Render() {
    for (auto& camera : m_RenderCameras)
        if (engine::Camera* c = camera.get()) c->Render();
}

void CreateRenderTexture2::StopRender() {
    for (auto& camera : m_RenderCameras)
        if (engine::Camera* c = camera.get()) c->targetTexture.reset();
}

} // namespace VaroLib
