#pragma once
// A local stand-in for the analytics service: initialisation, the tracking
// authorisation request, A/B-testing identifiers and progression events.
// Nothing leaves the machine; events go to a file only when the settings name one.
#include "engine/core/Component.h"
#include "engine/core/Refs.h"

#include <string>

namespace engine::sdk {

// Filled by the app before the game starts.
struct AnalyticsSettings {
    bool iosPlatform = false;    // selects the tracking-authorisation branch (tests only)
    std::string progressionFile; // JSON lines of progression events; empty: none are written
    std::string abTestingId = "local";
    std::string abTestingVariantId = "local-0";
};

// The four answers to a tracking-authorisation request, in this order.
class ITrackingAuthorizationListener {
  public:
    virtual ~ITrackingAuthorizationListener() = default;
    virtual void AuthorizationStatusNotDetermined() = 0;
    virtual void AuthorizationStatusRestricted() = 0;
    virtual void AuthorizationStatusDenied() = 0;
    virtual void AuthorizationStatusAuthorized() = 0;
};

enum class TrackingAnswer { NotDetermined, Restricted, Denied, Authorized };
enum class ProgressionStatus { Start, Complete, Fail };

const char* ProgressionStatusName(ProgressionStatus status);

namespace Analytics {

void Configure(AnalyticsSettings settings);
const AnalyticsSettings& settings();
bool IsIosPlatform();

void Initialize();
bool IsInitialized();
int initializeCount();

// The listener must be a component that implements ITrackingAuthorizationListener;
// it is held weakly, so an answer after its destruction reaches nobody.
void RequestTrackingAuthorization(engine::Ref<engine::Component> listener);
bool trackingRequestPending();
// The platform's answer to the pending request (tests play the platform).
void AnswerTrackingAuthorization(TrackingAnswer answer);

std::string GetABTestingId();
std::string GetABTestingVariantId();

// Appends one JSON line to the progression file when one is set; returns
// whether a line was written.
bool NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                         const std::string& progression02);

} // namespace Analytics
} // namespace engine::sdk
