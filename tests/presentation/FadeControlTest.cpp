/*
 * Runs screen fades frame by frame in a test world and checks the colour that reaches the sprite.
 * A request finds its record by key; each frame then adds scaled time to the record's counter and
 * sets the sprite's colour between the start and target colours, until the target is reached. The
 * first group of tests uses a fixture that gets its controller from GlobalWorks. The last group
 * builds its own worlds, because it checks how GlobalWorks finds, adopts, creates and replaces
 * that controller. Time scale and sorting layers outlive a world, so the fixture restores them.
 */
#include "lib/presentation/FadeControl.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"
#include "lib/presentation/GlobalWorks.h"

#include <gtest/gtest.h>

using VaroLib::FadeControl;
using VaroLib::GlobalWorks;
using VaroLib::tFadeData;

namespace {

constexpr engine::Color kClear{0, 0, 0, 0};
constexpr engine::Color kBlack{0, 0, 0, 1};

// A fresh world with a controller made by GlobalWorks; sorting layers are global, so
// they are put back afterwards.
class FadeTest : public ::testing::Test {
  protected:
    // The layers are saved before the controller is fetched, since making one can add the "fade"
    // layer. The world already exists here, as it is a member. A failed ASSERT in SetUp keeps the
    // test body from running.
    void SetUp() override {
        savedLayers = engine::SortingLayers();
        fade = GlobalWorks::GetFadeControl();
        ASSERT_TRUE(fade);
    }
    void TearDown() override {
        // Tests set the scale to 0, 0.5 or 2, which would otherwise change the speed of the tests
        // after them.
        engine::Time::SetTimeScale(1);
        engine::SetSortingLayers(savedLayers);
    }

    // Returns the shared record itself, so a test can fetch it once and watch its counter change
    // as frames run.
    std::shared_ptr<tFadeData> System() { return fade->SearchFadeData("system"); }
    // The key must exist and its sprite must be alive, as nothing is checked here. CreateFade
    // gives a key a new sprite, so call this again afterwards instead of keeping the reference.
    engine::SpriteRenderer& Renderer(const std::string& key = "system") {
        return *fade->SearchFadeData(key)->mSprRen;
    }

    // Declared first and so destroyed last: the world outlives the reference to its controller.
    engine::testing::TestWorld tw;
    std::vector<std::string> savedLayers;
    engine::Ref<FadeControl> fade;
};

void ExpectColorNear(const engine::Color& actual, const engine::Color& expected, float tolerance) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

} // namespace

TEST_F(FadeTest, FreshControllerShowsTransparentBlackOnTheTopmostFadeLayer) {
    ASSERT_EQ(fade->mFadeObjects.size(), 1u);
    auto data = System();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "system");
    EXPECT_EQ(data->mFadeNowColor, kClear);
    EXPECT_EQ(data->mFadeTargetColor, kClear);
    EXPECT_EQ(data->mSortLayer, "fade");
    EXPECT_EQ(data->mOrder, 0);
    EXPECT_FALSE(fade->isFadeActive());

    engine::SpriteRenderer& renderer = Renderer();
    EXPECT_EQ(renderer.color, kClear);
    EXPECT_EQ(renderer.sortingLayerName, "fade");
    // The last layer in the list is drawn on top, so the fade covers the others.
    EXPECT_EQ(engine::SortingLayers().back(), "fade");

    engine::GameObject& sprite = renderer.gameObject();
    EXPECT_EQ(sprite.name, "system/fadeobj");
    EXPECT_EQ(sprite.layer, VaroLib::FADE_LAYER);
    EXPECT_EQ(sprite.transform().parent(), fade->gameObjectRef());
    EXPECT_EQ(sprite.transform().localPosition, glm::vec3(0, 0, 568));
    // With the 8-unit sprite this spans 2048 units a side. It stays so until a running fade fits
    // the sprite to the camera.
    EXPECT_EQ(sprite.transform().localScale, glm::vec3(256, 256, 1));

    // An 8-unit white square, so the tint alone decides what is seen.
    ASSERT_TRUE(renderer.sprite && renderer.sprite->texture);
    EXPECT_EQ(renderer.sprite->name, "system/FadeSprite");
    EXPECT_EQ(renderer.sprite->texture->name, "system/fadeSpr");
    EXPECT_EQ(renderer.sprite->worldSize(), glm::vec2(8, 8));
    EXPECT_EQ(renderer.sprite->pivot, glm::vec2(0.5f, 0.5f));
    for (std::uint32_t texel : renderer.sprite->texture->texels)
        EXPECT_EQ(texel, 0xFFFFFFFFu);
}

TEST_F(FadeTest, ExistingFadeSortingLayerKeepsItsPlace) {
    // Set after the fixture's controller exists. Adding another record and then another controller
    // must neither move "fade" to the end nor list it twice.
    engine::SetSortingLayers({"Default", "fade", "UI"});
    GlobalWorks::mFadeControl()->CreateFade("menu");
    tw.world.CreateObject("second").AddComponent<FadeControl>();
    EXPECT_EQ(engine::SortingLayers(), (std::vector<std::string>{"Default", "fade", "UI"}));
}

TEST_F(FadeTest, ZeroTimeShowsTheColourWithinTheCall) {
    // No frame runs between the request and the colour check, so the request itself must set the
    // sprite. The frame afterwards must not disturb it.
    EXPECT_TRUE(fade->FadeRequest(kBlack, 0));
    EXPECT_EQ(Renderer().color, kBlack);
    EXPECT_FALSE(fade->isFadeActive());
    tw.Frame();
    EXPECT_EQ(Renderer().color, kBlack);
}

TEST_F(FadeTest, TimedFadeIsLinearInScaledTimeAndEndsExactlyOnTarget) {
    struct Case {
        float timeScale;
        int framesToEnd; // 1 s at 1/60 s per frame, scaled
    };
    // A frame adds 1/60 s times the scale: at 0.5 that is 1/120 s, so a 1 s fade takes 120 frames.
    for (Case c : {Case{1.0f, 60}, Case{0.5f, 120}, Case{2.0f, 30}}) {
        SCOPED_TRACE(c.timeScale);
        // The round before ended on black, so each one first goes back to clear at once.
        ASSERT_TRUE(fade->FadeRequest(kClear, 0));
        engine::Time::SetTimeScale(c.timeScale);
        ASSERT_TRUE(fade->FadeRequest(kBlack, 1.0f));
        EXPECT_EQ(Renderer().color, kClear) << "the first change belongs to the next frame";
        auto data = System();
        int frames = 0;
        // The cap of 1000 frames ends the loop if the fade never finishes, and the frame count
        // check below then fails.
        while (fade->isFadeActive() && frames < 1000) {
            tw.Frame();
            ++frames;
            // The frame that reaches 1 s is left out, because there the colour is set to the
            // target and no longer follows the count.
            if (data->mFadeCounter < 1.0f) {
                // The count is the scaled time of the frames run so far.
                EXPECT_NEAR(data->mFadeCounter, frames * c.timeScale / 60.0f, 1e-5f);
                EXPECT_TRUE(fade->isFadeActive());
                // Alpha runs from 0 to 1 in one second, so it equals the counter.
                ExpectColorNear(Renderer().color, {0, 0, 0, data->mFadeCounter}, 1e-5f);
            }
        }
        // Float sums of the frame time land within a frame of the exact count.
        EXPECT_NEAR(frames, c.framesToEnd, 1);
        EXPECT_GE(data->mFadeCounter, 1.0f);
        // Compared exactly, without tolerance: the end colour must be the target itself, not an
        // interpolated value close to it.
        EXPECT_EQ(Renderer().color, kBlack);
        EXPECT_FALSE(fade->isFadeActive());
    }
}

TEST_F(FadeTest, FrozenTimeHoldsTheStartColour) {
    ASSERT_TRUE(fade->FadeRequest({1, 0, 0, 0.5f}, 0));
    engine::Time::SetTimeScale(0);
    ASSERT_TRUE(fade->FadeRequest(kBlack, 1.0f));
    // Five frames at scale 0 add nothing to the counter, so the fade neither moves nor ends. The
    // half-transparent red start differs from both clear and black, so a jump to either would
    // show.
    tw.Frame(5);
    EXPECT_EQ(System()->mFadeCounter, 0.0f);
    EXPECT_EQ(Renderer().color, (engine::Color{1, 0, 0, 0.5f}));
    EXPECT_TRUE(fade->isFadeActive());
}

TEST_F(FadeTest, NewRequestDuringAFadeStartsFromTheColourReached) {
    ASSERT_TRUE(fade->FadeRequest(kBlack, 1.0f));
    // 30 frames of 1/60 s are half of the fade, so alpha is about 0.5.
    tw.Frame(30);
    const float reached = Renderer().color.a;
    ASSERT_NEAR(reached, 0.5f, 1e-3f);

    ASSERT_TRUE(fade->FadeRequest(kClear, 1.0f));
    // mFadeStockColor holds the colour a fade starts from. Had it been the old target, alpha would
    // jump to 1 when the direction changes.
    EXPECT_EQ(System()->mFadeStockColor.a, reached);
    tw.Frame(15);
    // A quarter of the way from 0.5 to 0 leaves 0.5 * 0.75 = 0.375.
    EXPECT_NEAR(Renderer().color.a, reached * 0.75f, 1e-3f);
}

TEST_F(FadeTest, NegativeTimeEndsOnTargetInTheFirstFrame) {
    // Unlike a zero time, a negative one is not applied within the call: the fade counts as active
    // until the next frame ends it.
    ASSERT_TRUE(fade->FadeRequest(kBlack, -2.0f));
    EXPECT_TRUE(fade->isFadeActive());
    tw.Frame();
    EXPECT_EQ(Renderer().color, kBlack);
    EXPECT_FALSE(fade->isFadeActive());
}

TEST_F(FadeTest, UnknownKeyIsRefusedAndChangesNothing) {
    // Timed and immediate requests are both tried, as each must refuse an unknown key. The lookup
    // must not add a record either, so the count stays 1.
    EXPECT_FALSE(fade->FadeRequest(kBlack, 1.0f, "menu"));
    EXPECT_FALSE(fade->FadeRequest(kBlack, 0, "menu"));
    EXPECT_FALSE(fade->isFadeActive("menu"));
    EXPECT_FALSE(fade->SearchFadeData("menu"));
    EXPECT_EQ(fade->mFadeObjects.size(), 1u);
    EXPECT_EQ(Renderer().color, kClear);
}

TEST_F(FadeTest, RecreatingAKeyKeepsTheRecordAndDrivesOnlyTheNewSprite) {
    fade->CreateFade("menu", "UI", 3);
    auto record = fade->SearchFadeData("menu");
    ASSERT_TRUE(fade->FadeRequest(kBlack, 0, "menu"));
    ASSERT_TRUE(fade->FadeRequest(kClear, 1.0f, "menu"));
    // Ten frames from black towards clear leave alpha near 0.83. This differs from both kBlack and
    // kClear, so any later write to the old sprite would show.
    tw.Frame(10);
    engine::Ref<engine::SpriteRenderer> oldRenderer = record->mSprRen;
    const engine::Color oldColor = oldRenderer->color;

    // Called with the default layer and order while the fade is still running: the record keeps
    // its identity, but its layer, order, colour, counter and active flag all start afresh.
    fade->CreateFade("menu");
    EXPECT_EQ(fade->SearchFadeData("menu"), record);
    EXPECT_EQ(fade->mFadeObjects.size(), 2u);
    EXPECT_EQ(record->mSortLayer, "fade");
    EXPECT_EQ(record->mOrder, 0);
    EXPECT_FALSE(record->mFadeActive);
    EXPECT_EQ(record->mFadeCounter, 0.0f);
    EXPECT_EQ(record->mFadeNowColor, kClear);
    ASSERT_TRUE(record->mSprRen);
    EXPECT_FALSE(record->mSprRen == oldRenderer);
    EXPECT_EQ(record->mSprRen->sortingLayerName, "fade");

    ASSERT_TRUE(fade->FadeRequest(kBlack, 0, "menu"));
    EXPECT_EQ(record->mSprRen->color, kBlack);
    // The replaced sprite still exists and keeps the colour it had, since the record now points to
    // the new one.
    ASSERT_TRUE(oldRenderer);
    EXPECT_EQ(oldRenderer->color, oldColor);
    EXPECT_EQ(oldRenderer->gameObject().name, "menu/fadeobj");
}

TEST_F(FadeTest, RunningFadeCoversTheMainCameraViewAndIdleSpritesAreLeftAlone) {
    auto& camObj = tw.world.CreateObject("Main Camera");
    camObj.tag = "MainCamera";
    camObj.AddComponent<engine::Camera>().orthographicSize = 6.67f;
    tw.world.screenWidth = 750;
    tw.world.screenHeight = 1334;

    tw.Frame();
    EXPECT_EQ(Renderer().transform().localScale, glm::vec3(256, 256, 1)) << "idle: not rescaled";

    ASSERT_TRUE(fade->FadeRequest(kBlack, 1.0f));
    tw.Frame();
    // World units per pixel, 2 * 6.67 / 1334 = 0.01, times 1/8 for the 8-unit sprite gives
    // 0.00125. The scale is then 0.9375 x 1.6675, which covers 7.5 x 13.34 units.
    const float unit = 2 * 6.67f / 1334.0f * 0.125f;
    const glm::vec3 scale = Renderer().transform().localScale;
    EXPECT_FLOAT_EQ(scale.x, unit * 750);
    EXPECT_FLOAT_EQ(scale.y, unit * 1334);
    EXPECT_EQ(scale.z, 1);
    // The 8-unit sprite then spans the view's full height.
    EXPECT_NEAR(scale.y * 8, 2 * 6.67f, 1e-4f);
}

TEST_F(FadeTest, ControllerAndItsRecordsSurviveSceneChanges) {
    fade->CreateFade("menu");
    tw.world.RegisterScene("Next", [](engine::World& w) { w.CreateObject("scenery"); });
    ASSERT_TRUE(fade->FadeRequest(kBlack, 1.0f));
    ASSERT_TRUE(tw.world.LoadSceneAsync("Next"));
    // The load is asynchronous, so frames must run before the new scene is in place.
    tw.Frame(2);
    ASSERT_TRUE(fade);
    EXPECT_TRUE(fade->SearchFadeData("menu"));
    EXPECT_TRUE(System()->mSprRen);
    // The fade started at alpha 0, so a positive value shows that it kept running through the
    // load.
    EXPECT_GT(Renderer().color.a, 0.0f);
    EXPECT_EQ(GlobalWorks::GetFadeControl(), fade);
}

TEST(GlobalWorks, InitLogsAndCreatesOneController) {
    engine::testing::TestWorld tw;
    GlobalWorks::Init();
    EXPECT_TRUE(engine::testing::TestWorld::Logged("init start"));
    engine::Ref<FadeControl> first = GlobalWorks::GetFadeControl();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gameObject().name, "FadeControl");
    EXPECT_EQ(first->gameObject().layer, VaroLib::FADE_LAYER);
    EXPECT_EQ(GlobalWorks::GetFadeControl(), first);
    EXPECT_EQ(tw.world.FindObjectsOfType<FadeControl>().size(), 1u);
}

TEST(GlobalWorks, AdoptsASceneControllerAndMovesItToTheRoot) {
    engine::testing::TestWorld tw;
    engine::GameObject& holder = tw.world.CreateObject("UIRoot");
    // Placed under a parent on purpose: DontDestroyOnLoad keeps only root objects, so the
    // controller has to be detached before it can survive a load.
    engine::GameObject& obj = tw.world.CreateObject("FadeControl", holder.ref());
    FadeControl& placed = obj.AddComponent<FadeControl>();

    engine::Ref<FadeControl> got = GlobalWorks::GetFadeControl();
    EXPECT_EQ(got.get(), &placed);
    EXPECT_FALSE(obj.transform().parent());
    EXPECT_EQ(obj.layer, VaroLib::FADE_LAYER);

    // Once at the root it is kept across loads like one made by GlobalWorks.
    tw.world.RegisterScene("Next", [](engine::World&) {});
    tw.Frame();
    ASSERT_TRUE(tw.world.LoadSceneAsync("Next"));
    tw.Frame();
    EXPECT_TRUE(got);
    EXPECT_FALSE(engine::testing::TestWorld::Logged("DontDestroyOnLoad only works for root GameObjects"));
}

TEST(GlobalWorks, ObjectWithoutControllerGivesNothingAndIsSearchedAgain) {
    engine::testing::TestWorld tw;
    engine::GameObject& impostor = tw.world.CreateObject("FadeControl");
    // The object is found by its name but lacks the component. The result is empty, and it must
    // not be remembered, or the component added below would never be found.
    EXPECT_FALSE(GlobalWorks::GetFadeControl());
    EXPECT_FALSE(GlobalWorks::mFadeControl());

    impostor.AddComponent<FadeControl>();
    EXPECT_TRUE(GlobalWorks::GetFadeControl());
}

TEST(GlobalWorks, DestroyedControllerIsReplaced) {
    engine::testing::TestWorld tw;
    engine::Ref<FadeControl> first = GlobalWorks::GetFadeControl();
    engine::Destroy(first->gameObjectRef());
    // Destruction takes effect as the frame runs, so the reference is checked only afterwards.
    tw.Frame();
    // mFadeControl() only reports that the controller is gone; the GetFadeControl() call after it
    // makes the new one.
    EXPECT_FALSE(GlobalWorks::mFadeControl());
    engine::Ref<FadeControl> second = GlobalWorks::GetFadeControl();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->SearchFadeData("system"));
}

TEST(GlobalWorks, ControllerOfAnEndedWorldIsNeverReturned) {
    {
        // This world ends with the block, while whatever GlobalWorks remembers of its controller
        // lives on into the next world.
        engine::testing::TestWorld old;
        ASSERT_TRUE(GlobalWorks::GetFadeControl());
    }
    engine::testing::TestWorld tw;
    // Fill the slots the old controller used with unrelated components.
    for (int i = 0; i < 8; ++i)
        tw.world.CreateObject("filler").AddComponent<engine::SpriteRenderer>();
    engine::Ref<FadeControl> got = GlobalWorks::GetFadeControl();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->gameObject().name, "FadeControl");
    EXPECT_TRUE(got->SearchFadeData("system"));
}
