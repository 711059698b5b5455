/*
 * Checks the debug log first on its own, with a hand-made window and label, and then through the
 * game manager's overlay in a started scene. Lines go into a bounded buffer when printed, and
 * reach the label only when an update runs while the window is open. The overlay tests drive the
 * same log by messages sent to the manager, and also cover when the overlay shows and how the
 * frame rate is worked out.
 */
#include "tests/flow/FlowFixture.h"

#include "content/DebugOverlay.h"

using VaroLib::DebugLog;

namespace {

// A log window with its text label, as the manager's template has them.
struct LogWindow {
    engine::GameObjectRef window;
    engine::Ref<engine::UIText> label;
};

// The label sits on a child of the window object, so switching the window off hides the text with
// it.
LogWindow MakeWindow(engine::World& w) {
    engine::GameObject& window = w.CreateObject("Window");
    engine::GameObject& text = w.CreateObject("Text", window.ref());
    return {window.ref(), &text.AddComponent<engine::UIText>()};
}

class DebugLogTest : public ::testing::Test {
  protected:
    engine::testing::TestWorld tw;
};

} // namespace

TEST_F(DebugLogTest, PrintFillsNumberedPlaceholders) {
    DebugLog::Init({}, {}, 256);
    DebugLog::Print("a{0}b{1}", 7, "x");
    DebugLog::Error("oops");
    // Arguments are filled in one after the other, each at every place it appears: "{0}{0}-{1}"
    // becomes "{1}{1}-{1}", and then 2.5 replaces all three.
    DebugLog::Print("{0}{0}-{1}", "{1}", 2.5); // a filled-in "{1}" is filled again
    // One argument fills only {0}; a placeholder with no argument stays as written.
    DebugLog::Print("{2} stays", 1);
    EXPECT_EQ(DebugLog::Lines(),
              (std::vector<std::string>{"a7bx", "error::oops", "2.52.5-2.5", "{2} stays"}));
}

TEST_F(DebugLogTest, BufferKeepsOneLineFewerThanItsLimit) {
    DebugLog::Print("before init");
    EXPECT_TRUE(DebugLog::Lines().empty()); // the limit is 0 until Init

    DebugLog::Init({}, {}, 256);
    for (int i = 0; i < 300; ++i)
        DebugLog::Print("line {0}", i);
    ASSERT_EQ(DebugLog::Lines().size(), 255u);
    EXPECT_EQ(DebugLog::Lines().front(), "line 45");
    EXPECT_EQ(DebugLog::Lines().back(), "line 299");
}

TEST_F(DebugLogTest, WithoutALabelTheWindowNeverOpens) {
    engine::GameObject& window = tw.world.CreateObject("Window");
    DebugLog::Init(window.ref(), {}, 256);
    EXPECT_TRUE(window.activeSelf()); // Init leaves it as it was
    DebugLog::Open();
    EXPECT_FALSE(DebugLog::IsOpen());
}

TEST_F(DebugLogTest, WindowTextIsRebuiltOnlyWhileOpen) {
    LogWindow lw = MakeWindow(tw.world);
    lw.label->text = "stale";
    DebugLog::Init(lw.window, lw.label, 256);
    EXPECT_FALSE(lw.window->activeSelf());
    EXPECT_EQ(lw.label->text, ""); // Init clears

    DebugLog::Update();
    // Printed while the window is closed, yet kept: it shows up below, ahead of "two", once the
    // window opens.
    DebugLog::Print("one");
    // A marker that any rebuild would overwrite, so finding it intact proves the closed window's
    // update left the label alone.
    lw.label->text = "as it was";
    DebugLog::Update(); // closed
    EXPECT_EQ(lw.label->text, "as it was");

    DebugLog::Open();
    EXPECT_TRUE(lw.window->activeSelf());
    DebugLog::Print("two");
    DebugLog::Update();
    EXPECT_EQ(lw.label->text, "one\ntwo\n");

    // Clearing blanks the label at once, without waiting for an update.
    DebugLog::Clear();
    EXPECT_EQ(lw.label->text, "");
    DebugLog::Close();
    EXPECT_FALSE(lw.window->activeSelf());
    EXPECT_FALSE(DebugLog::IsOpen());
}

TEST_F(DebugLogTest, LabelOfAnEarlierWorldIsNotUsed) {
    {
        engine::testing::TestWorld other;
        LogWindow lw = MakeWindow(other.world);
        DebugLog::Init(lw.window, lw.label, 256);
        DebugLog::Open();
    }
    // A new world's components take the same slots; the old label must not reach them.
    engine::GameObject& o = engine::World::current().CreateObject("Other");
    o.AddComponent<engine::UIRect>();
    engine::GameObject& p = engine::World::current().CreateObject("Other2");
    auto& text = p.AddComponent<engine::UIText>();
    text.text = "mine";
    // An update or a clear that reached this label through the old handle would replace "mine".
    DebugLog::Print("x");
    DebugLog::Update();
    DebugLog::Clear();
    EXPECT_EQ(text.text, "mine");
}

// ------------------------------------------------------------ the manager's overlay

// The overlay is the developer's: these tests ask for it as `--debug` does.
class DebugOverlayTest : public FlowTest {
  protected:
    // Switched on before the test body starts a scene, and off again afterwards so that later
    // tests find the overlay hidden.
    DebugOverlayTest() { content::SetDebugOverlay(true); }
    ~DebugOverlayTest() override { content::SetDebugOverlay(false); }
};

TEST_F(FlowTest, PlayersGetTheManagerWithItsOverlayHidden) {
    StartAt("Title");
    RunUntilInitialized();
    GameManager& gm = *Manager();
    ASSERT_TRUE(gm.m_Fps);
    EXPECT_FALSE(gm.m_Fps->gameObject().activeInHierarchy());
    EXPECT_FALSE(gm.m_DebugButton->gameObject().activeInHierarchy());
    EXPECT_TRUE(gm.m_Mask) << "the loading mask stays the player's";
    EXPECT_TRUE(content::ToggleDebugOverlay()) << "the debug key brings it back";
    EXPECT_TRUE(gm.m_Fps->gameObject().activeInHierarchy());
    EXPECT_TRUE(gm.m_DebugButton->gameObject().activeInHierarchy());
    // The result is true for hiding as well as showing: it tells that there was a manager to act
    // on, not whether the overlay is now visible.
    EXPECT_TRUE(content::ToggleDebugOverlay());
    EXPECT_FALSE(gm.m_Fps->gameObject().activeInHierarchy());
}

TEST_F(FlowTest, TheDebugKeyWithoutAManagerDoesNothing) {
    EXPECT_FALSE(content::ToggleDebugOverlay());
}

TEST_F(DebugOverlayTest, DebugBuildShowsTheFrameRateAndTheMenuButton) {
    StartAt("Title");
    RunUntilInitialized();
    EXPECT_TRUE(Manager()->m_Fps->gameObject().activeInHierarchy());
    EXPECT_TRUE(Manager()->m_DebugButton->gameObject().activeInHierarchy());
}

TEST_F(DebugOverlayTest, DebugMenuTogglesPanelAndCaption) {
    StartAt("Title");
    RunUntilInitialized();
    GameManager& gm = *Manager();
    ASSERT_TRUE(gm.m_DebugTopWindow && gm.m_DebugButton);
    EXPECT_FALSE(gm.m_DebugTopWindow->activeSelf());
    ASSERT_TRUE(tw.world.Send("GameManager", "DebugMenuOnOff"));
    EXPECT_TRUE(gm.m_DebugTopWindow->activeSelf());
    EXPECT_EQ(gm.m_DebugButton->text, ">");
    ASSERT_TRUE(tw.world.Send("GameManager", "DebugMenuOnOff"));
    EXPECT_FALSE(gm.m_DebugTopWindow->activeSelf());
    EXPECT_EQ(gm.m_DebugButton->text, "<");
}

TEST_F(DebugOverlayTest, DebugLogWindowShowsPrintedLinesOnTheNextFrame) {
    StartAt("Title");
    RunUntilInitialized();
    GameManager& gm = *Manager();
    EXPECT_FALSE(gm.m_DebugLogWindow->activeSelf());
    ASSERT_TRUE(tw.world.Send("GameManager", "ClickDebugOnOff"));
    EXPECT_TRUE(gm.m_DebugLogWindow->activeSelf());
    DebugLog::Print("hello {0}", 1);
    // Printing only fills the buffer; the label gets the line when the manager updates in this
    // frame.
    tw.Frame();
    EXPECT_EQ(gm.m_DebugLogText->text, "hello 1\n");
    ASSERT_TRUE(tw.world.Send("GameManager", "ClickClear"));
    EXPECT_EQ(gm.m_DebugLogText->text, "");
    ASSERT_TRUE(tw.world.Send("GameManager", "ClickDebugOnOff"));
    EXPECT_FALSE(gm.m_DebugLogWindow->activeSelf());
}

// The first reading divides only the frames counted from frame 4 by time that runs from start-up:
// 12 / 0.25 = 48. The next covers 15 frames in the same quarter second: 15 / 0.25 = 60.
TEST_F(DebugOverlayTest, FrameRateFirstReadsLowThenAboutAQuarterSecondEach) {
    StartAt("Title");
    RunUntilInitialized(); // frame 3; the read-out counts from frame 4
    engine::Ref<engine::UIText> fps = Manager()->m_Fps;
    ASSERT_TRUE(fps);
    while (tw.frame() < 14)
        tw.Frame();
    EXPECT_EQ(fps->text, "");
    tw.Frame(); // frame 15: 0.25 s since start-up, 12 frames counted
    EXPECT_EQ(fps->text, "48.00 fps");
    tw.Frame(15);
    EXPECT_EQ(fps->text, "60.00 fps");
}
