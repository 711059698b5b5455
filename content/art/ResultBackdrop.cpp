#include "content/art/ResultBackdrop.h"

#include "content/art/Art.h"
#include "content/ui/UiParts.h"
#include "engine/core/PortableMath.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UI.h"
#include "engine/render/UIRawImage.h"
#include "lib/presentation/AnimEndCount.h"
#include "lib/presentation/BGControl.h"
#include "lib/presentation/CreateRenderTexture.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::World;

constexpr int kCells = 6;
constexpr float kDriftSeconds = 4;
constexpr glm::vec3 kCentre{0, 1.2f, 0};
constexpr float kRingRadius = 3.1f;
constexpr float kCellSize = 1.7f;
constexpr Color kCellTint{0.62f, 0.66f, 0.85f, 0.5f}; // muted: it stays behind the scores

std::string WeightPicture(int weight) {
    return std::to_string(weight) + "_frame";
}

// Owner of the backdrop: shows the target with its texels as they are, and turns
// the cells' weights by one at the end of every drift.
class ResultBackdrop final : public engine::Component {
  public:
    engine::Ref<VaroLib::CreateRenderTexture> m_Output;
    engine::Ref<VaroLib::AnimEndCount> m_DriftEnds;
    std::array<engine::Ref<engine::SpriteRenderer>, kCells> m_Cells;

    const char* TypeName() const override { return "ResultBackdrop"; }
    void Start() override {
        if (auto* output = m_Output.get(); output && output->m_RenderTexture)
            output->m_RenderTexture->filterPoint = true;
        if (auto* ends = m_DriftEnds.get()) {
            engine::Ref<ResultBackdrop> self(this);
            ends->m_CallBack = [self](VaroLib::AnimEndCount& counter) {
                if (ResultBackdrop* backdrop = self.get()) backdrop->ShowWeights(counter.m_LoopCount);
            };
        }
        ShowWeights(0);
    }

  private:
    void ShowWeights(int shift) {
        for (int i = 0; i < kCells; ++i)
            if (auto* cell = m_Cells[std::size_t(i)].get())
                cell->sprite = ArtSprite(WeightPicture(1 + (i + shift) % 5));
    }
};

// The drift: a slow figure of eight about the centre, reporting the end of each pass.
engine::AnimationClip DriftClip() {
    engine::AnimationClip clip;
    clip.name = "drift";
    clip.length = kDriftSeconds;
    clip.loop = true;
    clip.events.push_back({kDriftSeconds, "CallBackAnimEndCount"});
    clip.sample = [](GameObject& o, float t) {
        const float a = 2 * std::numbers::pi_v<float> * t / kDriftSeconds;
        o.transform().localPosition =
            kCentre + glm::vec3{1.4f * engine::portable::Sin(a), 0.8f * engine::portable::Sin(2 * a), 0};
    };
    return clip;
}

} // namespace

void BuildResultBackdrop(World& w, engine::Camera& mainCamera) {
    mainCamera.cullingMask &= ~(1u << kBackdropLayer);

    GameObject& cameraObj = w.CreateObject("BackdropCamera");
    cameraObj.transform().localPosition = {0, 0, -10};
    auto& camera = cameraObj.AddComponent<engine::Camera>();
    camera.orthographicSize = mainCamera.orthographicSize;
    camera.backgroundColor = ui::palette::kBackground;
    camera.cullingMask = 1u << kBackdropLayer;
    camera.depth = mainCamera.depth - 1;

    GameObject& centre = w.CreateObject("BackdropCentre");
    centre.layer = kBackdropLayer;
    centre.transform().localPosition = kCentre;
    auto& driftEnds = centre.AddComponent<VaroLib::AnimEndCount>();
    auto& drift = centre.AddComponent<engine::Animator>();
    drift.clips.push_back(DriftClip());
    drift.defaultState = "drift";

    GameObject& owner = w.CreateObject("ResultBackdrop");
    auto& backdrop = owner.AddComponent<ResultBackdrop>();
    backdrop.m_DriftEnds = &driftEnds;
    // Every cell starts at the same point right of the centre; its turn about the
    // centre spreads the cells into a ring that keeps following it.
    for (int i = 0; i < kCells; ++i) {
        GameObject& cell = w.CreateObject("BackdropCell" + std::to_string(i));
        cell.layer = kBackdropLayer;
        cell.transform().localPosition = kCentre + glm::vec3{kRingRadius, 0, 0};
        cell.transform().localScale = {kCellSize, kCellSize, 1};
        auto& sprite = cell.AddComponent<engine::SpriteRenderer>();
        sprite.sprite = ArtSprite(WeightPicture(1 + i % 5));
        sprite.color = kCellTint;
        auto& follow = cell.AddComponent<VaroLib::BGControl>();
        follow.m_TargetCenter = centre.ref();
        follow.m_RotateZ = 360.0f * float(i) / kCells;
        backdrop.m_Cells[std::size_t(i)] = &sprite;
    }

    // The picture, stretched over the screen on a canvas drawn before the scene's own.
    GameObject& canvasObj = w.CreateObject("BackdropCanvas");
    auto& canvas = canvasObj.AddComponent<engine::Canvas>();
    canvas.referenceResolution = {float(w.screenWidth),
                                  float(w.screenHeight)}; // one canvas unit is one pixel
    canvas.sortingOrder = -1;
    GameObject& shown = w.CreateObject("BackdropImage", canvasObj.ref());
    auto& rect = shown.AddComponent<engine::UIRect>();
    auto& raw = shown.AddComponent<engine::UIRawImage>();
    auto& output = canvasObj.AddComponent<VaroLib::CreateRenderTexture>();
    output.m_RenderCameras = {&camera};
    output.m_UIRawImage = &raw;
    output.m_UIRawRect = &rect;
    output.m_DivScale = kBackdropDivScale;
    backdrop.m_Output = &output;
}

} // namespace content
