/*
 * Drives the game manager in a test world and checks how it uses the analytics and social
 * services, through their call counts, the log and the game's time scale. A test either loads the
 * title scene or instantiates the manager template directly, then fires the tracking answer or the
 * window callback by hand, which lets it place that event before or after the manager's end.
 * Service settings have to be in place before the manager that reads them is made. The progression
 * tests instead change the settings midway and read back the file that was written.
 */
#include "tests/flow/FlowFixture.h"

#include "engine/core/Time.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace analytics = engine::sdk::Analytics;
namespace social = engine::sdk::Social;

namespace {
engine::sdk::AnalyticsSettings IosSettings() {
    engine::sdk::AnalyticsSettings s;
    s.iosPlatform = true;
    s.abTestingId = "ab";
    s.abTestingVariantId = "v1";
    return s;
}
// Leaves the platform flag and both test identifiers at their defaults; the file name is the one
// setting that differs.
engine::sdk::AnalyticsSettings WritingTo(std::string file) {
    engine::sdk::AnalyticsSettings s;
    s.progressionFile = std::move(file);
    return s;
}
} // namespace

TEST_F(FlowTest, OffIosTheAnalyticsStartAtOnceWithoutAsking) {
    StartAt("Title");
    EXPECT_EQ(analytics::initializeCount(), 1); // in the manager's first frame
    EXPECT_FALSE(analytics::trackingRequestPending());
    EXPECT_TRUE(tw.Logged("GetABTestingId:local"));
    EXPECT_TRUE(tw.Logged("GetABTestingVariantId:local-0"));
    RunUntilInitialized();
    // Counted again once the startup is over: the later frames must not start the analytics a
    // second time.
    EXPECT_EQ(analytics::initializeCount(), 1);
}

TEST_F(FlowTest, OnIosEveryAnswerStartsTheAnalytics) {
    using engine::sdk::TrackingAnswer;
    // Refusals count as answers too: each of the four values must end the wait and lead to exactly
    // one start.
    for (TrackingAnswer answer : {TrackingAnswer::NotDetermined, TrackingAnswer::Restricted,
                                  TrackingAnswer::Denied, TrackingAnswer::Authorized}) {
        SCOPED_TRACE(int(answer));
        engine::testing::TestWorld world; // a fresh launch: settings come after it
        analytics::Configure(IosSettings());
        engine::Instantiate(content::GameManagerTemplate());
        // This frame raises the tracking request; from here the start waits for the answer, so the
        // count is still 0.
        world.Frame();
        EXPECT_TRUE(analytics::trackingRequestPending());
        EXPECT_EQ(analytics::initializeCount(), 0);
        // The identifiers are read and logged before any answer.
        EXPECT_TRUE(world.Logged("GetABTestingId:ab"));
        EXPECT_TRUE(world.Logged("GetABTestingVariantId:v1"));
        analytics::AnswerTrackingAuthorization(answer);
        EXPECT_EQ(analytics::initializeCount(), 1);
        EXPECT_FALSE(analytics::trackingRequestPending());
    }
}

TEST_F(FlowTest, AnswerAfterTheManagerIsGoneReachesNobody) {
    analytics::Configure(IosSettings());
    engine::GameObjectRef gm = engine::Instantiate(content::GameManagerTemplate());
    tw.Frame();
    engine::Destroy(gm);
    tw.Frame();
    // The request outlives the manager that made it. A count of 0 shows that even a granted
    // permission starts nothing once that manager is destroyed.
    analytics::AnswerTrackingAuthorization(engine::sdk::TrackingAnswer::Authorized);
    EXPECT_EQ(analytics::initializeCount(), 0);
}

TEST_F(FlowTest, SocialServiceIsStartedOnceAndActivatedAfterwards) {
    StartAt("Title");
    EXPECT_EQ(social::initCount(), 1);
    EXPECT_EQ(social::activateCount(), 1); // by the completion callback
    // A manager made while the service runs activates it and does not start it again.
    engine::Instantiate(content::GameManagerTemplate());
    // No frame runs after Instantiate, so the second activation has to happen during that call
    // itself.
    EXPECT_EQ(social::initCount(), 1);
    EXPECT_EQ(social::activateCount(), 2);
}

TEST_F(FlowTest, FailedSocialStartIsLoggedAndNotActivated) {
    // Set before the scene loads, because the service is started while the title scene comes up.
    social::Configure({.initSucceeds = false});
    StartAt("Title");
    EXPECT_EQ(social::activateCount(), 0);
    EXPECT_TRUE(tw.Logged("Failed to Initialize the Social SDK"));
    // A failed social start must not hold up the game: the manager still finishes its own startup.
    RunUntilInitialized();
}

TEST_F(FlowTest, HidingTheWindowStopsGameTimeUntilItIsShown) {
    StartAt("Title");
    social::OnWindowVisibilityChanged(false);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // The delta belongs to a frame, so one has to run at scale 0 before it can be checked.
    tw.Frame();
    EXPECT_EQ(engine::Time::deltaTime(), 0.0f);
    social::OnWindowVisibilityChanged(true);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(FlowTest, HideCallbackOutlivesTheManagerHarmlessly) {
    engine::GameObjectRef gm = engine::Instantiate(content::GameManagerTemplate());
    engine::Destroy(gm);
    tw.Frame();
    social::OnWindowVisibilityChanged(false);
    // The callback still stops game time with its manager destroyed, so it must not reach through
    // that object.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Shows the window again so that the test does not end with game time stopped.
    social::OnWindowVisibilityChanged(true);
}

TEST_F(FlowTest, ProgressionEventsAreWrittenOnlyWhenAFileIsNamed) {
    StartAt("Title");
    RunUntilInitialized();
    Manager()->RequestEvent("stage", "1");
    // The process id keeps test processes running side by side from sharing a file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("ballast_progression_test_" + std::to_string(getpid()) + ".jsonl");
    // Events gather in the file as lines, so a leftover from an earlier run would upset the count
    // of two.
    std::filesystem::remove(path);
    analytics::Configure(WritingTo(path.string()));
    Manager()->RequestEvent("stage", "2");
    // The quote and the line break must be escaped in the JSON. A raw line break would split the
    // record over two getline calls, and parsing the first half would throw.
    Manager()->RequestEvent("quote\"and\nbreak", "3");

    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u); // the event before the file was named went nowhere
    EXPECT_EQ(lines[0]["status"], "Complete");
    EXPECT_EQ(lines[0]["progression01"], "stage");
    EXPECT_EQ(lines[0]["progression02"], "2");
    EXPECT_EQ(lines[1]["progression01"], "quote\"and\nbreak");
    std::filesystem::remove(path);
}

TEST_F(FlowTest, UnwritableProgressionFileIsReportedOnce) {
    analytics::Configure(WritingTo("/nonexistent-dir/events.jsonl"));
    EXPECT_FALSE(analytics::NewProgressionEvent(engine::sdk::ProgressionStatus::Complete, "a", "b"));
    EXPECT_FALSE(analytics::NewProgressionEvent(engine::sdk::ProgressionStatus::Complete, "a", "b"));
    // Both calls return false, but the second adds no log line, so a bad path does not fill the
    // log.
    EXPECT_EQ(tw.LogCount("Analytics: cannot write /nonexistent-dir/events.jsonl"), 1);
}
