/*
 * Builds one reduced target in Awake, points the cameras at it, and re-applies it to the UI in
 * each Update until OnDestroy withdraws it. The output size is read in Awake alone, so a later
 * change of screen size alters neither the target nor the UI size.
 */
#include "lib/presentation/CreateRenderTexture.h"

#include "engine/core/World.h"
#include "lib/presentation/RenderTextureSize.h"

namespace VaroLib {

void CreateRenderTexture::Awake() {
    if (m_FullScreen) {
        m_ScreenWidth = world().screenWidth;
        m_ScreenHeight = world().screenHeight;
    }
    m_RenderTexture = MakeReducedTarget(m_ScreenWidth, m_ScreenHeight, m_DivScale, TypeName());
    m_RenderTexture->name = "CreateRenderTexture";
    UpdateUV();
    for (auto& camera : m_RenderCameras)
        if (engine::Camera* c = camera.get()) c->targetTexture = m_RenderTexture;
}

void CreateRenderTexture::Update() {
    UpdateUV();
}

void CreateRenderTexture::OnDestroy() {
    // The target goes with the component: nothing it handed out keeps drawing into it
    // or showing it (cameras go back to the screen).
    for (auto& camera : m_RenderCameras)
        if (engine::Camera* c = camera.get(); c && c->targetTexture == m_RenderTexture)
            c->targetTexture.reset();
    if (engine::UIRawImage* image = m_UIRawImage.get(); image && image->texture == m_RenderTexture)
        image->texture.reset();
    // Released last, since the comparisons above need this handle to tell its own target from one
    // assigned later by other code.
    m_RenderTexture.reset();
}

void CreateRenderTexture::UpdateUV() {
    if (engine::UIRect* rect = m_UIRawRect.get()) rect->size = {float(m_ScreenWidth), float(m_ScreenHeight)};
    if (engine::UIRawImage* image = m_UIRawImage.get()) image->texture = m_RenderTexture;
}

} // namespace VaroLib
