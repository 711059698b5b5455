// The flying point labels of the shipped stage scene stay on the screen for
// every frame of their flight: the +10 of a line played in with pointer input,
// and labels sent from every place a label can start (the board, where lines
// and damaged blocks send them, and the tray, where a held block can be).
#include "content/Content.h"
#include "engine/render/Camera.h"
#include "engine/render/UI.h"
#include "engine/testing/TestWorld.h"
#include "game/stage/MovingPoint.h"
#include "game/stage/StageControl.h"
#include "game/stage/blockbase.h"
#include "tests/flow/FlowFixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

class FlyingLabels : public ::testing::Test {
  protected:
    FlyingLabels() { content::RegisterScenes(tw.world); }

    StageControl& Stage() { return *tw.world.FindObjectOfType<StageControl>(); }
    static std::int32_t Param(const char* key) {
        return ParamInt(GameManager::Instance()->GlobalParamTable(key));
    }

    void StartFirstStage() {
        tw.world.LoadSceneAsync("Stage02");
        for (int i = 0;
             i < 20 && !(tw.world.FindObjectOfType<StageControl>() && Stage().m_ActiveStartMessage); ++i)
            tw.Frame();
        ASSERT_TRUE(Stage().m_ActiveStartMessage);
        tw.world.Send("StageControl", "TouchStartPanel");
        tw.Frame(2);
        ASSERT_TRUE(Stage().m_Init);
    }

    glm::vec2 Screen(glm::vec2 world) const {
        const glm::vec3 s = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }

    // Drags waiting block `entry` by its middle cell so that its root lands on `root`.
    void DropAt(int entry, glm::vec2 root, int finger) {
        blockbase& b = *Stage().m_BornObjects.at(std::size_t(entry)).m_Scr;
        const glm::vec3 middle = b.m_Center->transform().position(); // a five-cell bar's middle cell
        tw.Down(finger, Screen({middle.x, middle.y}));
        tw.Frame();
        tw.Move(finger, Screen(root + glm::vec2(0.5f, 0.5f)));
        tw.Frame();
        tw.Up(finger, Screen(root + glm::vec2(0.5f, 0.5f)));
        tw.Frame();
        for (int i = 0; i < 200 && !b.m_Stoping; ++i)
            tw.Frame();
        ASSERT_TRUE(b.m_Stoping);
    }

    // Labels in flight whose rectangle leaves the screen, named by where they started.
    std::vector<std::string> OffScreen() {
        std::vector<std::string> out;
        for (MovingPoint* label : tw.world.FindObjectsOfType<MovingPoint>()) {
            float x = 0, y = 0, w = 0, h = 0;
            label->gameObject().GetComponent<engine::UIRect>()->ScreenRect(x, y, w, h);
            if (x < 0 || y < 0 || x + w > float(tw.world.screenWidth) || y + h > float(tw.world.screenHeight))
                out.push_back(
                    fmt::format("from ({:.0f}, {:.0f}) frame {:.0f} at ({:.0f}, {:.0f})+({:.0f} x {:.0f})",
                                label->StartPos.x, label->StartPos.y, label->m_NowFrame, x, y, w, h));
        }
        return out;
    }

    engine::testing::TestWorld tw;
};

TEST_F(FlyingLabels, TheLinesLabelStaysOnTheScreenForEveryFrameOfItsFlight) {
    ASSERT_NO_FATAL_FAILURE(StartFirstStage());
    ASSERT_NO_FATAL_FAILURE(DropAt(0, {2, 5}, 1));
    ASSERT_NO_FATAL_FAILURE(DropAt(1, {7, 5}, 2));
    int flown = 0;
    for (int frame = 0; frame < 200 && Param(GameManager::STAGE_BOUNUS_POINT) == 0; ++frame) {
        tw.Frame();
        if (tw.world.FindObjectsOfType<MovingPoint>().empty()) continue;
        ++flown;
        const auto off = OffScreen();
        EXPECT_TRUE(off.empty()) << off.front();
    }
    EXPECT_EQ(Param(GameManager::STAGE_BOUNUS_POINT), 10);
    EXPECT_EQ(flown, 90) << "seen where it starts, then on 89 frames of flight; it pays on the 90th";
}

TEST_F(FlyingLabels, LabelsFromAnywhereOnTheBoardOrInTheTrayStayOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(StartFirstStage());
    int sent = 0;
    for (float y = 0.5f; y <= 17.0f; y += 0.5f)
        for (float x = 0.0f; x <= 10.0f; x += 0.5f, ++sent)
            Stage().CreateMoviePoint({x, y, 0}, sent % 2 ? 10 : -10);
    std::vector<std::string> off = OffScreen();
    for (int frame = 0; frame < 90; ++frame) {
        tw.Frame();
        for (auto& o : OffScreen())
            off.push_back(o);
    }
    EXPECT_TRUE(tw.world.FindObjectsOfType<MovingPoint>().empty()) << "every label has arrived";
    EXPECT_TRUE(off.empty()) << off.size() << " label frames off the screen, first " << off.front();
}

} // namespace
