/*
 * Holds each world's analytics settings, counts initialisations, passes on the answer to a
 * tracking request and appends progression events to a file as JSON lines. All calls work on the
 * state of whichever world is current. A tracking request only stores its listener and a pending
 * mark; AnswerTrackingAuthorization later consumes both and calls the method that fits the answer.
 * Events need a file name from Configure first.
 */
#include "engine/sdk/Analytics.h"

#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"

#include <nlohmann/json.hpp>

namespace engine::sdk {
namespace {

struct State {
    AnalyticsSettings settings;
    int initializeCount = 0;
    bool requestPending = false;
    engine::Ref<engine::Component> listener;
    bool fileWarned = false;
};

State& S() {
    return World::current().Local<State>();
}

} // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "Start";
    case ProgressionStatus::Complete:
        return "Complete";
    case ProgressionStatus::Fail:
        return "Fail";
    }
    // Reached only by a value outside the enum.
    return "Complete";
}

namespace Analytics {

void Configure(AnalyticsSettings settings) {
    S().settings = std::move(settings);
}
const AnalyticsSettings& settings() {
    return S().settings;
}
bool IsIosPlatform() {
    return S().settings.iosPlatform;
}

void Initialize() {
    ++S().initializeCount;
}
bool IsInitialized() {
    return S().initializeCount > 0;
}
int initializeCount() {
    return S().initializeCount;
}

void RequestTrackingAuthorization(engine::Ref<engine::Component> listener) {
    // A second request before the answer replaces the first listener, which then hears nothing.
    S().listener = listener;
    S().requestPending = true;
}

bool trackingRequestPending() {
    return S().requestPending;
}

void AnswerTrackingAuthorization(TrackingAnswer answer) {
    State& s = S();
    // Without a pending request an answer is dropped, so each request is answered at most once.
    if (!s.requestPending) return;
    s.requestPending = false;
    // Null when the component is gone or does not implement the listener interface; the request
    // still counts as answered.
    auto* target = dynamic_cast<ITrackingAuthorizationListener*>(s.listener.get());
    // Cleared before the callback, so a listener that asks again from inside it keeps its new
    // request.
    s.listener = {};
    if (!target) return;
    switch (answer) {
    case TrackingAnswer::NotDetermined:
        target->AuthorizationStatusNotDetermined();
        break;
    case TrackingAnswer::Restricted:
        target->AuthorizationStatusRestricted();
        break;
    case TrackingAnswer::Denied:
        target->AuthorizationStatusDenied();
        break;
    case TrackingAnswer::Authorized:
        target->AuthorizationStatusAuthorized();
        break;
    }
}

std::string GetABTestingId() {
    return S().settings.abTestingId;
}
std::string GetABTestingVariantId() {
    return S().settings.abTestingVariantId;
}

bool NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                         const std::string& progression02) {
    State& s = S();
    // With no file set, events are dropped and the caller gets false.
    if (s.settings.progressionFile.empty()) return false;
    // The ordered type writes keys in the order they are set, so a line begins with event, then
    // status.
    nlohmann::ordered_json line;
    line["event"] = "progression";
    line["status"] = ProgressionStatusName(status);
    line["progression01"] = progression01;
    line["progression02"] = progression02;
    // Keys and data come from the game; dump() escapes them, so a line stays one line.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    // The file is opened as every output is: a pipe, a device or a link is refused, never waited on.
    std::string why;
    if (!AppendToRegularFile(s.settings.progressionFile, text, why)) {
        // Warns on the first failure only; later ones just return false, though each event still
        // tries the file again.
        if (!s.fileWarned) Log::Warning("Analytics: cannot write " + s.settings.progressionFile);
        s.fileWarned = true;
        return false;
    }
    return true;
}

} // namespace Analytics
} // namespace engine::sdk
