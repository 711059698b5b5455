/*
 * Checks which button a finger hits, when a press and release count as a click, and how canvases
 * scale and stack. Pointer events are queued on a TestWorld and take effect when a frame runs; a
 * click then sends its message to a ClickSink, which records the name, so a test compares the list
 * of clicks with what it expects. The Screen fixture builds the usual two overlapping buttons,
 * while the stacking test builds its own canvases.
 */
#include "engine/core/World.h"
#include "engine/render/UI.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct ClickSink : Component {
    std::vector<std::string> clicks;
    // Exposing the handlers by name is what lets a button's message, a target and a method name,
    // reach them.
    ClickSink() {
        Expose("OnClickBack", [this] { clicks.push_back("back"); });
        Expose("OnClickFront", [this] { clicks.push_back("front"); });
    }
};

// A canvas at the reference size (screen pixels = canvas units) with two buttons
// overlapping around the screen centre (375, 667); the front one is drawn last.
struct Screen {
    engine::testing::TestWorld tw;
    ClickSink* sink = nullptr;
    GameObjectRef back, front;

    Screen() {
        GameObject& canvas = tw.world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        // Has to exist before the buttons are added, because AddButton looks it up by name.
        GameObject& target = tw.world.CreateObject("target");
        sink = &target.AddComponent<ClickSink>();
        back = AddButton(canvas, "back", {-50, 0}, "OnClickBack");
        front = AddButton(canvas, "front", {50, 0}, "OnClickFront");
        // Lets the canvas lay itself out before the first tap.
        tw.Frame();
    }
    GameObjectRef AddButton(GameObject& canvas, const char* name, glm::vec2 at, const char* method) {
        GameObject& o = tw.world.CreateObject(name, canvas.ref());
        o.transform().localPosition = {at.x, at.y, 0};
        o.AddComponent<UIRect>().size = {200, 100};
        o.AddComponent<UIButton>().onClickMessages.push_back({tw.world.Find("target"), method});
        return o.ref();
    }
    // Press and release go into separate frames, so a test sees the button held in between.
    void Tap(glm::vec2 down, glm::vec2 up, int id = 0) {
        tw.Down(id, down);
        tw.Frame();
        tw.Up(id, up);
        tw.Frame();
    }
};

// The buttons are 200 by 100 around x = 325 and x = 425, so back spans 225 to 425 and front 325 to
// 525, both from y = 617 to 717. Hence 300 hits only back, 375 both, 450 only front, and y = 900
// neither.
const glm::vec2 kBackOnly{300, 667}, kBoth{375, 667}, kFrontOnly{450, 667}, kNowhere{375, 900};

} // namespace

TEST(UiButton, PressAndReleaseOverAButtonClicksTheTopmost) {
    struct Case {
        glm::vec2 down, up;
        std::vector<std::string> clicks;
    };
    const Case cases[] = {
        {kBackOnly, kBackOnly, {"back"}}, {kBoth, kBoth, {"front"}},
        {kFrontOnly, kBoth, {"front"}}, // the finger may move within the button
        {kBackOnly, kNowhere, {}},      // released away from it
        {kNowhere, kBackOnly, {}},      // pressed elsewhere
    };
    for (const Case& c : cases) {
        // A new screen for each case, so no click or held finger carries over.
        Screen s;
        s.Tap(c.down, c.up);
        EXPECT_EQ(s.sink->clicks, c.clicks) << c.down.x << " -> " << c.up.x;
    }
}

TEST(UiButton, NonInteractableTopButtonStillTakesTheFinger) {
    Screen s;
    // Switching it off stops its clicks but not its hit area: the tap on the overlap must not fall
    // through to the back button.
    s.front->GetComponent<UIButton>()->interactable = false;
    s.Tap(kBoth, kBoth);
    s.Tap(kFrontOnly, kFrontOnly);
    EXPECT_TRUE(s.sink->clicks.empty());
    s.Tap(kBackOnly, kBackOnly);
    EXPECT_EQ(s.sink->clicks, (std::vector<std::string>{"back"}));
}

TEST(UiButton, CallbacksRunAndEachFingerIsFollowedOnItsOwn) {
    Screen s;
    int calls = 0;
    // A click runs the callbacks as well as the messages, so both records are checked below.
    s.back->GetComponent<UIButton>()->onClick.push_back([&calls] { ++calls; });
    s.tw.Down(1, kBackOnly);
    s.tw.Down(2, kFrontOnly);
    s.tw.Frame();
    // Finger 2 lets go away from the front button and clicks nothing; this must not disturb finger
    // 1, still held on the back one.
    s.tw.Up(2, kNowhere);
    s.tw.Up(1, kBackOnly);
    s.tw.Frame();
    EXPECT_EQ(s.sink->clicks, (std::vector<std::string>{"back"}));
    EXPECT_EQ(calls, 1);
}

TEST(UiButton, ButtonHiddenWhileHeldForgetsThePress) {
    Screen s;
    s.tw.Down(0, kFrontOnly);
    s.tw.Frame();
    // Hidden between press and release, so the release can't end the press in the usual way.
    s.front->SetActive(false);
    s.tw.Up(0, kNowhere);
    s.tw.Frame();
    s.front->SetActive(true);
    EXPECT_FALSE(s.front->GetComponent<UIButton>()->pressed());
    // A later press elsewhere with the same finger id is not a press on it.
    s.Tap(kNowhere, kFrontOnly);
    EXPECT_TRUE(s.sink->clicks.empty());
}

TEST(UiButton, CanvasScalesToTheScreen) {
    Screen s;
    // Half the reference size of 750 by 1334, so canvas units shrink to half a pixel.
    s.tw.world.screenWidth = 375;
    s.tw.world.screenHeight = 667;
    s.tw.Frame();                  // the canvas lays itself out in its update
    // At half size front spans x 162.5 to 262.5 and back 112.5 to 212.5, so 225 is on front alone.
    // Without the scaling, y = 333 would miss both.
    s.Tap({225, 333}, {225, 333}); // the front button's own half, at half size
    EXPECT_EQ(s.sink->clicks, (std::vector<std::string>{"front"}));
}

TEST(UiButton, CanvasDrawnInFrontTakesTheFinger) {
    engine::testing::TestWorld tw;
    GameObject& target = tw.world.CreateObject("target");
    auto& sink = target.AddComponent<ClickSink>();
    // Each button sits at the centre of its canvas, so they cover the same pixels and only the
    // canvas order decides.
    auto canvasWithButton = [&](const char* name, int order, const char* method) {
        GameObject& c = tw.world.CreateObject(name);
        c.AddComponent<Canvas>().sortingOrder = order;
        GameObject& b = tw.world.CreateObject(std::string(name) + "-button", c.ref());
        b.AddComponent<UIRect>().size = {200, 100};
        b.AddComponent<UIButton>().onClickMessages.push_back({target.ref(), method});
        return c.ref();
    };
    auto tap = [&] {
        tw.Down(0, kBoth);
        tw.Frame();
        tw.Up(0, kBoth);
        tw.Frame();
    };
    GameObjectRef front = canvasWithButton("front", 1, "OnClickFront");
    canvasWithButton("back", 0, "OnClickBack"); // created later, drawn below
    tw.Frame();
    tap();
    EXPECT_EQ(sink.clicks, (std::vector<std::string>{"front"}));

    sink.clicks.clear();
    // With the front canvas hidden, the same tap has to reach the one below.
    front->SetActive(false);
    tap();
    canvasWithButton("later", 0, "OnClickFront"); // equal order: the later canvas is in front
    tap();
    EXPECT_EQ(sink.clicks, (std::vector<std::string>{"back", "front"}));
}
