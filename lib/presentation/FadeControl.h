#pragma once
// Full-screen coloured sprites that fade a scene to a colour or back from it.
// The controller survives scene changes; each record ("system" first) owns one sprite.
#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "lib/presentation/FadeData.h"
#include "lib/presentation/FadeLayer.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VaroLib {

class FadeControl final : public engine::Component {
  public:
    // The fade texture is SPRITE_SIZE texels square and the sprite as many world units
    // wide at scale 1.
    static constexpr float SPRITE_SIZE = 8.0f;

    // Records by key, in the order they were first created (the frame step's order).
    // Records are never removed, so shared handles to them stay meaningful.
    std::vector<std::pair<std::string, std::shared_ptr<tFadeData>>> mFadeObjects;

    const char* TypeName() const override { return "FadeControl"; }
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Registers the record for key, or re-initialises an existing one, and builds
    // a fresh sprite for it showing transparent black.
    void CreateFade(const std::string& key, const std::string& sortname = FADE_LAYER_NAME, int order = 0);
    // The record registered under inkey, or null.
    std::shared_ptr<tFadeData> SearchFadeData(const std::string& inkey) const;
    // Fades record key towards intargetcolor over time seconds (0: at once).
    // False when no record has that key.
    bool FadeRequest(engine::Color intargetcolor, float time, const std::string& key = "system");
    bool isFadeActive(const std::string& key = "system") const;

  private:
    void KeepAcrossScenes();
    static void InitFade(tFadeData& data);
    void InitFadeSprite(tFadeData& data);
    static void UpdateFade(tFadeData& data);
    static void SetFadeData(tFadeData& data);
};

} // namespace VaroLib
