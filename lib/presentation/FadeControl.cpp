/*
 * Runs a list of keyed colour fades, each shown by its own sprite created under this object.
 * CreateFade sets up the record and its sprite; a timed FadeRequest only writes start colour,
 * target and duration into the record, and Update then advances it by frame time until the target
 * is reached. SetFadeData is the one place where a record's colour reaches its sprite, so code
 * that changes mFadeNowColor has to call it afterwards. Awake creates the "system" record, so
 * requests with the default key return false before that.
 */
#include "lib/presentation/FadeControl.h"

#include "lib/presentation/GlobalWorks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/picture/Texture.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace VaroLib {
namespace {

// Scale that makes the sprite cover far more than any view when no camera tells us better.
constexpr glm::vec3 kFallbackScale{256, 256, 1};
// In front of everything the scenes place, behind nothing.
constexpr glm::vec3 kSpritePosition{0, 0, 568};

std::shared_ptr<engine::Sprite> MakeWhiteFadeSprite(const std::string& key) {
    const int size = int(FadeControl::SPRITE_SIZE);
    auto texture = std::make_shared<engine::Texture>(key + "/fadeSpr", size, size);
    std::fill(texture->texels.begin(), texture->texels.end(), engine::PackRGBA(255, 255, 255, 255));
    ++texture->version;
    // One texel per world unit, pivot at the centre (MakeSprite's default).
    return engine::MakeSprite(key + "/FadeSprite", std::move(texture), 1.0f);
}

// orthographicSize is half the view height. With size 4 on a 1000 x 500 screen, unit is 8 / 500 /
// 8 = 0.002 and the scale (2, 1, 1), so the 8-unit sprite spans 16 x 8 units, exactly the view.
glm::vec3 ScaleCoveringMainCamera(engine::World& w) {
    const engine::Camera* camera = engine::Camera::main(w);
    if (!camera || w.screenWidth <= 0 || w.screenHeight <= 0) return kFallbackScale;
    const float unit =
        (2.0f * camera->orthographicSize) / float(w.screenHeight) * (1.0f / FadeControl::SPRITE_SIZE);
    return {unit * float(w.screenWidth), unit * float(w.screenHeight), 1};
}

// q is total time over elapsed time, so dividing by it applies the elapsed fraction: 0.5 s into a
// 2 s fade q is 4, and alpha going from 0 to 1 stands at 0.25.
engine::Color StepTowards(const engine::Color& stock, const engine::Color& target, float q) {
    return {stock.r + (target.r - stock.r) / q, stock.g + (target.g - stock.g) / q,
            stock.b + (target.b - stock.b) / q, stock.a + (target.a - stock.a) / q};
}

} // namespace

void FadeControl::Awake() {
    EnsureFadeSortingLayer();
    KeepAcrossScenes();
    CreateFade("system", FADE_LAYER_NAME, 0);
}

void FadeControl::Update() {
    for (auto& [key, data] : mFadeObjects)
        UpdateFade(*data);
    // Repeated each frame so that an object that had a parent in Awake and becomes a root later is
    // kept as well.
    KeepAcrossScenes();
}

void FadeControl::OnDestroy() {
    GlobalWorks::Forget(*this);
}

void FadeControl::KeepAcrossScenes() {
    // Only a root can survive a load; asking for a child would only log a warning
    // every frame.
    if (!transform().parent()) engine::DontDestroyOnLoad(gameObjectRef());
}

void FadeControl::CreateFade(const std::string& key, const std::string& sortname, int order) {
    std::shared_ptr<tFadeData> data = SearchFadeData(key);
    // A known key reuses its record, so handles already given out see the new settings and the
    // list keeps its order.
    if (!data) {
        data = std::make_shared<tFadeData>();
        mFadeObjects.emplace_back(key, data);
    }
    data->name = key;
    data->mSortLayer = sortname;
    data->mOrder = order;
    InitFade(*data);
    InitFadeSprite(*data);
    // Needed after InitFade, which leaves the colours alone: without it a re-created record would
    // show the colour of its previous fade.
    FadeRequest(engine::Color{0, 0, 0, 0}, 0.0f, key);
}

std::shared_ptr<tFadeData> FadeControl::SearchFadeData(const std::string& inkey) const {
    for (const auto& [key, data] : mFadeObjects)
        if (key == inkey) return data;
    return nullptr;
}

bool FadeControl::FadeRequest(engine::Color intargetcolor, float time, const std::string& key) {
    std::shared_ptr<tFadeData> data = SearchFadeData(key);
    if (!data) return false;
    // Zero also cancels a running fade and never reaches the division in UpdateFade. A negative
    // time is not caught here; it starts a fade that the next Update completes.
    if (time == 0.0f) {
        data->mFadeTargetColor = data->mFadeNowColor = intargetcolor;
        data->mFadeActive = false;
        data->mFadeCounter = 0;
        data->mFadeTargetCounter = 0;
        SetFadeData(*data);
        return true;
    }
    // A fade that is already running restarts from the colour it has reached.
    data->mFadeStockColor = data->mFadeNowColor;
    data->mFadeTargetColor = intargetcolor;
    data->mFadeCounter = 0;
    data->mFadeTargetCounter = time;
    data->mFadeActive = true;
    return true;
}

bool FadeControl::isFadeActive(const std::string& key) const {
    std::shared_ptr<tFadeData> data = SearchFadeData(key);
    return data && data->mFadeActive;
}

void FadeControl::InitFade(tFadeData& data) {
    data.mFadeActive = false;
    data.mFadeCounter = 0;
    data.mFadeTargetCounter = 0;
}

void FadeControl::InitFadeSprite(tFadeData& data) {
    engine::GameObject& obj = world().CreateObject(data.name + "/fadeobj", gameObjectRef());
    obj.transform().localPosition = kSpritePosition;
    obj.transform().localAngle = 0;
    obj.transform().localScale = kFallbackScale;
    obj.layer = FADE_LAYER;

    auto& renderer = obj.AddComponent<engine::SpriteRenderer>();
    renderer.sprite = MakeWhiteFadeSprite(data.name);
    renderer.sortingLayerName = data.mSortLayer;
    renderer.sortingOrder = data.mOrder;

    data.mSprRen = &renderer;
    SetFadeData(data);
}

void FadeControl::UpdateFade(tFadeData& data) {
    if (!data.mFadeActive) return;
    // The scale follows the camera only while a fade is running; until its first timed fade a
    // sprite keeps kFallbackScale.
    if (engine::SpriteRenderer* renderer = data.mSprRen.get())
        renderer->transform().localScale = ScaleCoveringMainCamera(renderer->world());

    data.mFadeCounter += engine::Time::deltaTime();
    // Frames rarely land on the exact end: a 0.5 s fade at 0.2 s per frame ends on the third, at
    // 0.6 s. Copying the target avoids overshooting it.
    if (data.mFadeCounter >= data.mFadeTargetCounter) {
        data.mFadeNowColor = data.mFadeTargetColor;
        data.mFadeActive = false;
    } else {
        // q is infinite while nothing has been counted, which keeps the start colour.
        const float q = data.mFadeTargetCounter / data.mFadeCounter;
        data.mFadeNowColor = StepTowards(data.mFadeStockColor, data.mFadeTargetColor, q);
    }
    SetFadeData(data);
}

void FadeControl::SetFadeData(tFadeData& data) {
    // With the renderer gone the record still counts on, so isFadeActive turns false on time.
    if (engine::SpriteRenderer* renderer = data.mSprRen.get()) renderer->color = data.mFadeNowColor;
}

} // namespace VaroLib
