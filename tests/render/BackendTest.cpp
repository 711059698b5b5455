// The headless backend's set-up, screenshots and bad requests.
#include "tests/render/RenderFixture.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace render_test;

namespace {

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, which the caller's size check then reports.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

class ScreenshotTest : public RenderTest {
  protected:
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The process id and the test's name keep test runs side by side out of each other's folder.
    // Only the path is built here: a test that needs the folder creates it, and removing a missing
    // one at the end is no error.
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                                 ("ballast_shot_" + std::to_string(getpid()) + "_" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(ScreenshotTest, RefusesBeforeAnyFrameWasDrawn) {
    std::string why;
    EXPECT_FALSE(backend.SaveScreenshot((dir_ / "a.png").string(), why));
    EXPECT_EQ(why, "no frame has been drawn yet");
}

TEST_F(ScreenshotTest, WritesThePngOfTheLastFrameAtTheScreenSize) {
    AddCamera().backgroundColor = kGreen;
    Draw();
    std::filesystem::create_directories(dir_);
    const auto path = dir_ / "shot.png";
    std::string why;
    ASSERT_TRUE(backend.SaveScreenshot(path.string(), why)) << why;
    const std::string png = ReadFile(path);
    // Must stop the test on failure: the signature takes 8 bytes, the chunk's length and type 8
    // more, then width at 16 to 19 and height at 20 to 23, so the reads below reach index 23.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Width and height are the first fields of the IHDR chunk, big-endian.
    auto be32 = [&](std::size_t at) {
        // Each byte goes through an unsigned 8-bit type first. Where char is signed, the byte 200
        // would otherwise widen to a huge number instead of 200.
        return (std::uint32_t(std::uint8_t(png[at])) << 24) |
               (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint32_t(std::uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 200u);
    EXPECT_EQ(be32(20), 200u);
}

TEST_F(ScreenshotTest, UnwritablePathGivesAMessageNamingIt) {
    Draw();
    // This test never creates the folder, so two parent levels are missing as well as the file.
    const std::string path = (dir_ / "missing" / "folder" / "shot.png").string();
    std::string why;
    EXPECT_FALSE(backend.SaveScreenshot(path, why));
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_FALSE(backend.SaveScreenshot("", why));
    EXPECT_FALSE(why.empty());
}

TEST_F(ScreenshotTest, SameSceneGivesTheSamePixelsEveryRun) {
    AddCamera();
    auto& s = AddSprite("turned", {0.3f, 0.2f}, {0.9f, 0.5f, 0.1f, 0.8f});
    // An odd angle, uneven scale and partial alpha bring sampling, rounding and blending into the
    // comparison, where a plain upright sprite would hardly exercise them.
    s.transform().localAngle = 33;
    s.transform().localScale = {2.5f, 1.5f, 1};
    auto& canvas = AddCanvas();
    auto& label = tw.world.CreateObject("label", canvas.gameObjectRef());
    label.AddComponent<engine::UIRect>().size = {600, 100};
    label.AddComponent<engine::UIText>().text = "$120";
    Draw();
    // A copy, so the second picture is compared with pixels already set aside.
    const auto first = frame.texels;

    engine::SdlBackend other(engine::BackendOptions{.headless = true, .width = 200, .height = 200});
    ASSERT_TRUE(other.ok());
    // Takes over the render hook, so the same world is now drawn by a second backend that shares
    // no earlier frames with the first.
    tw.world.onRender = [&](engine::World& w) { other.Render(w); };
    tw.Frame();
    engine::Texture again;
    std::string why;
    ASSERT_TRUE(other.CaptureFrame(again, why)) << why;
    EXPECT_TRUE(first == again.texels);
}

TEST_F(ScreenshotTest, FrameFollowsTheWorldsScreenSize) {
    AddCamera();
    tw.world.screenWidth = 120;
    tw.world.screenHeight = 90;
    Draw();
    EXPECT_EQ(frame.width, 120);
    EXPECT_EQ(frame.height, 90);
}

struct BadSize {
    int width, height;
};

class BackendSizeTest : public ::testing::TestWithParam<BadSize> {};

TEST_P(BackendSizeTest, OutOfRangeScreenIsRefusedWithAMessage) {
    engine::SdlBackend b(
        engine::BackendOptions{.headless = true, .width = GetParam().width, .height = GetParam().height});
    EXPECT_FALSE(b.ok());
    // A refused size leaves an object that can still be called: the calls below must fail or do
    // nothing, not crash.
    EXPECT_NE(b.error().find("out of range"), std::string::npos) << b.error();
    engine::World world;
    EXPECT_FALSE(b.PumpEvents(world));
    b.Render(world); // harmless
    std::string why;
    EXPECT_FALSE(b.SaveScreenshot("/tmp/never.png", why));
    EXPECT_FALSE(why.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BackendSizeTest,
                         ::testing::Values(BadSize{-1, 100}, BadSize{100, -5}, BadSize{20000, 100}));

TEST(BackendTest, HeadlessDefaultsToTheReferenceScreen) {
    engine::SdlBackend b(engine::BackendOptions{.headless = true});
    ASSERT_TRUE(b.ok()) << b.error();
    engine::World world;
    // Starts from a size that is neither expected value, so the checks pass only if pumping events
    // writes both.
    world.screenWidth = world.screenHeight = 10;
    EXPECT_TRUE(b.PumpEvents(world));
    EXPECT_EQ(world.screenWidth, 750);
    EXPECT_EQ(world.screenHeight, 1334);
}

} // namespace
